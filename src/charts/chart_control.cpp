/*
 * Holds what the charts share: one X axis, a set of Y axes and plots, their persistence and reset,
 * drawing, alarms and the incoming data rows. The axes and plots have the control as owner, so
 * their changes come back through onCmdMsg, which repaints and sets the modified flag. Painting
 * goes through drawContent, while redrawWindowArea updates part of the window directly through a
 * memory bitmap. For alarms, examineAlarmValue collects hits and evaluateChartAlarms then turns
 * them into events. For data, storeRows records a changed row count, which applyRowCountChange
 * later applies to the plots.
 */
#include "charts/chart_control.h"

#include "charts/chart_commands.h"
#include "core/automation/error.h"
#include "core/control/event_rows.h"
#include "core/gfx/scratch_bitmap.h"
#include "core/gfx/surface.h"
#include "core/window/window.h"
#include "resources/string_table.h"

#include <array>
#include <string>

namespace korvex::charts {

using namespace automation;
using control::ControlBase;

namespace {

constexpr OleColor kResetPlotBackground = 0xDCE6F0;
// OLE colours keep red in the low byte, so the first entry is red and the second blue.
constexpr OleColor kResetPlotColors[] = {0x0000FF, 0xFF0000, 0x800080, 0x808000};

} // namespace

// The caller supplies the interface name and help text; the events themselves are the same for
// each chart built on this table.
EventInterfaceInfo ChartControl::chartEvents(const std::string& name, const std::string& help) {
    return EventTable(name, help)
        .stock()
        .event(kCursorValue, "CursorValue",
               {{"sPlotIndex", types::kShort},
                {"pfX", types::byRef(types::kFloat)},
                {"pfY", types::byRef(types::kFloat)}},
               "Event fired when the left mouse button is clicked in the plot area. sPlotIndex "
               "identifies a CPlot object")
        .event(kDataReady, "DataReady", {{"nGroup", types::kLong}})
        .event(kAllCursorsReady, "AllCursorsReady", {{"nGroup", types::kLong}})
        .event(kLowAlarmExceeded, "LowAlarmExceeded", {{"nGroup", types::kLong}})
        .event(kHighAlarmExceeded, "HighAlarmExceeded", {{"nGroup", types::kLong}})
        .event(kControlOut, "ControlOut")
        .event(kRunBlock, "RunBlock")
        .event(control::events::invalidateGroup(kInvalidateGroup))
        .event(control::events::errorOut(kErrorOut))
        .event(control::events::validateGroup(kValidateGroup))
        .build();
}

ChartControl::ChartControl(const control::ControlClass& info, control::BlockLayout layout,
                           ChartMemberIds ids)
    : BlockControl(info, std::move(layout)), ids_(ids) {
    // Each object gets the control as its owner, which is what routes its notifications to
    // onCmdMsg. The destructor has to undo this for all of them.
    xAxis_ = makeRef<CAxis>(this);
    for (Ref<CAxis>& axis : yAxes_)
        axis = makeRef<CAxis>(this);
    for (Ref<CPlot>& plot : plots_)
        plot = makeRef<CPlot>(this);
}

ChartControl::~ChartControl() {
    // A script may still hold an axis or a plot: it must not call back into a control that is
    // gone.
    xAxis_->setOwner(nullptr);
    for (Ref<CAxis>& axis : yAxes_)
        axis->setOwner(nullptr);
    for (Ref<CPlot>& plot : plots_)
        plot->setOwner(nullptr);
}

// --- members ---

Ref<Dispatch> ChartControl::xAxisObject() const {
    return Ref<Dispatch>(xAxis_);
}

Ref<Dispatch> ChartControl::yAxisObject(std::int16_t index) {
    // If accept refuses the index and returns, the script gets an empty reference and the array is
    // not touched.
    if (!accept(index >= 0 && index < kYAxisCount, resources::kMsgYAxisIndex,
                CTL_E_INVALIDPROPERTYARRAYINDEX, TYPE_E_OUTOFBOUNDS))
        return {};
    return Ref<Dispatch>(yAxes_[static_cast<std::size_t>(index)]);
}

Ref<Dispatch> ChartControl::plotObject(std::int16_t index) {
    if (!accept(index >= 0 && index < kPlotCount, resources::kMsgPlotIndex,
                CTL_E_INVALIDPROPERTYARRAYINDEX, TYPE_E_OUTOFBOUNDS))
        return {};
    return Ref<Dispatch>(plots_[static_cast<std::size_t>(index)]);
}

void ChartControl::setPlotBackground(OleColor color) {
    plotBackground_ = color;
    // The background fills only the plot area, so the axes around it need no repaint.
    invalidatePlotRect();
    boundPropertyChanged(ids_.plotBackground);
    setModifiedFlag();
}

void ChartControl::setYIndex(std::int32_t index) {
    // A negative index has no axis either.
    if (!accept(index >= 0 && index < kYAxisCount, resources::kMsgYIndex)) return;
    // Stored before the redraw so that DrawPlots sees the new index; a refused index leaves the
    // old one in place.
    yIndex_ = index;
    DrawPlots();
}

float ChartControl::yMin() const {
    return indexedScale().minValue();
}
float ChartControl::yMax() const {
    return indexedScale().maxValue();
}
float ChartControl::lowAlarm() const {
    return indexedScale().lowAlarmValue();
}
float ChartControl::highAlarm() const {
    return indexedScale().highAlarmValue();
}

// Common path of the four setters below. It neither repaints nor sets the modified flag itself:
// the scale notifies its axis, the axis sends kAxisChanged, and onCmdMsg does both.
void ChartControl::writeIndexedScale(void (objects::CLinearScale::*setter)(float), float value,
                                     DispId input) {
    (indexedScale().*setter)(value);
    // Comes after the setter so that the scale is already written when the input is reported. An
    // id of 0 means there is no input to report.
    if (input != 0) inputWritten(input);
}

void ChartControl::setYMin(float value) {
    writeIndexedScale(&objects::CLinearScale::setMinValue, value, ids_.yMin);
}
void ChartControl::setYMax(float value) {
    writeIndexedScale(&objects::CLinearScale::setMaxValue, value, ids_.yMax);
}
void ChartControl::setLowAlarm(float value) {
    writeIndexedScale(&objects::CLinearScale::setLowAlarmValue, value, ids_.lowAlarm);
}
void ChartControl::setHighAlarm(float value) {
    writeIndexedScale(&objects::CLinearScale::setHighAlarmValue, value, ids_.highAlarm);
}

// The written value is ignored; the write itself is the trigger. The options come from Y axis 0,
// whatever YIndex is.
void ChartControl::alarmClear(const Variant& /*value*/) {
    fireAlarmEvents(alarm_.clear(yAxis(0)->scale().alarmOptions()));
}

// --- notifications ---

bool ChartControl::onCmdMsg(unsigned commandId, int code, Dispatch* source) {
    switch (commandId) {
    case kAxisChanged:
        // The hook runs only if the source really is an axis, but the repaint follows either way.
        // The whole control is invalidated because an axis also draws outside the plot rectangle;
        // a plot change below needs only that rectangle.
        if (auto* axis = dynamic_cast<CAxis*>(source)) onAxisChanged(*axis, code);
        invalidateControl();
        setModifiedFlag();
        return true;
    case kPlotChanged:
        if (auto* plot = dynamic_cast<CPlot*>(source)) onPlotChanged(*plot);
        invalidatePlotRect();
        setModifiedFlag();
        return true;
    case kPlotAllocationFailed:
        report(resources::kMsgMemory, CTL_E_OUTOFMEMORY, E_OUTOFMEMORY);
        return true;
    default:
        return onObjectCommand(commandId, code, source);
    }
}

void ChartControl::onAxisChanged(CAxis& /*axis*/, int /*code*/) {}
void ChartControl::onPlotChanged(CPlot& /*plot*/) {}

// --- persistence and reset ---

void ChartControl::exchangeChartObjects(persist::PropertyExchange& px) {
    exchangeAxesAndPlots(px);
    // Works on a copy: if exchangeYIndex throws, yIndex_ keeps its old value, although the axes
    // and plots have already been exchanged.
    std::int32_t index = yIndex_;
    exchangeYIndex(px, index);
    yIndex_ = index;
}

void ChartControl::exchangeAxesAndPlots(persist::PropertyExchange& px) {
    // The names built here, Y0 onwards, XAxis and Plot0 onwards, are the stored keys, so changing
    // one loses the saved settings. By default only Y0 and the X axis are visible.
    const std::uint32_t version = loadedVersion();
    for (int i = 0; i < kYAxisCount; ++i)
        yAxes_[static_cast<std::size_t>(i)]->exchange(
            px, std::string("Y").append(std::to_string(i)), i == 0, version);
    xAxis_->exchange(px, "XAxis", true, version);
    // The default is the back colour at the moment of this call, so a loaded back colour must be
    // in place before it.
    px.exchangeColor("PlotBack", plotBackground_, backColor());
    for (int i = 0; i < kPlotCount; ++i)
        plots_[static_cast<std::size_t>(i)]->exchange(
            px, std::string("Plot").append(std::to_string(i)), false);
}

void ChartControl::exchangeYIndex(persist::PropertyExchange& px, std::int32_t& index) {
    // Frames older than this version hold no YIndex: loading or resetting then gives 0, and saving
    // leaves the index alone.
    if (loadedVersion() >= objects::kAlarmOptionsStoreVersion) {
        px.exchangeLong("YIndex", index, 0);
        // The index selects an element of yAxes_, so a stored value out of range must stop the
        // load here.
        if (px.isLoading() && (index < 0 || index >= kYAxisCount))
            throw persist::PersistError("YIndex: stored Y axis index must be 0-7");
    } else if (!px.isSaving()) {
        index = 0;
    }
}

void ChartControl::resetChartObjects(bool grids) {
    for (Ref<CAxis>& axis : yAxes_) {
        objects::CLinearScale& scale = axis->scale();
        // -10 to 10 with three major ticks makes four intervals of 5, and four minor ticks divide
        // each into steps of 1.
        scale.setMinValue(-10.0f);
        scale.setMaxValue(10.0f);
        scale.setLowAlarmValue(-10.0f);
        scale.setHighAlarmValue(10.0f);
        axis->majorTick().setNumOfTicks(3);
        axis->minorTick().setNumOfTicks(4);
        // Without grids the flags stay as they are; they are not switched off.
        if (grids) {
            axis->setShowMajorGrid(true);
            axis->setShowMinorGrid(true);
        }
    }
    xAxis_->setPosition(CAxis::kPositionHigh);
    if (grids) {
        xAxis_->setShowMajorGrid(true);
        xAxis_->setShowMinorGrid(true);
    }
    // Four major ticks make five intervals, each cut into six parts by five minor ticks. The
    // limits of the X scale are not reset here.
    xAxis_->majorTick().setNumOfTicks(4);
    xAxis_->minorTick().setNumOfTicks(5);
    setBorderStyle(0);
    setPlotBackground(kResetPlotBackground);
    for (std::size_t i = 0; i < plots_.size(); ++i)
        plots_[i]->setColor(kResetPlotColors[i % 4]);
    invalidateControl();
}

// --- drawing ---

void ChartControl::drawContent(gfx::Surface& memory, const gfx::Rect& content,
                               const gfx::Rect& bounds) {
    paintOrigin_ = {bounds.left, bounds.top};
    // The order matters: the traces come last, so they lie on top of whatever the axes draw inside
    // the plot rectangle.
    DrawYAxes(memory, content);
    DrawXAxis(memory, content);
    DrawTraces(memory, plotRect());
    setFocusRect(plotRectOnWindow().inflate(-2, -2));
}

void ChartControl::invalidatePlotRect() {
    // Without a window or a plot rectangle there is no area to name, so the whole control is
    // invalidated instead.
    if (window() != nullptr && !plotRect().empty())
        window()->invalidateRect(plotRectOnWindow(), true);
    else
        invalidateControl();
}

void ChartControl::drawPlotFrame(gfx::Surface& surface, const gfx::Rect& rect, int focusInset) {
    if (windowHasFocus()) surface.drawFocusRect(rect.inflate(-focusInset, -focusInset));
    surface.drawEdge(rect, gfx::EDGE_SUNKEN, gfx::BF_RECT);
}

void ChartControl::redrawTracesOnWindow(bool keepPicture) {
    if (window() == nullptr) {
        invalidatePlotRect();
        return;
    }
    // DrawTraces gets a rectangle that starts at 0,0 in the memory surface, not the plot's place
    // on the window.
    redrawWindowArea(
        plotRectOnWindow(), keepPicture,
        [this](gfx::Surface& memory, const gfx::Rect& rect) { DrawTraces(memory, rect); });
}

namespace {

// The parts of `area` outside `inner` (a part of it): the bands above and below, then left and
// right of it.
std::array<gfx::Rect, 4> bandsAround(const gfx::Rect& area, const gfx::Rect& inner) {
    // The bands do not overlap and, with inner, cover the area exactly. For an area of 0,0,100,80
    // and an inner of 10,20,90,60 they are 0,0,100,20 then 0,60,100,80 then 0,20,10,60 and
    // 90,20,100,60. An empty inner leaves the whole area as one band.
    if (inner.empty()) return {area, {}, {}, {}};
    return {{{area.left, area.top, area.right, inner.top},
             {area.left, inner.bottom, area.right, area.bottom},
             {area.left, inner.top, inner.left, inner.bottom},
             {inner.right, inner.top, area.right, inner.bottom}}};
}

} // namespace

void ChartControl::redrawWindowArea(
    const gfx::Rect& area, bool keepPicture,
    const std::function<void(gfx::Surface&, const gfx::Rect&)>& draw, const gfx::Rect& drawnWhole) {
    window::Window* w = window();
    if (w == nullptr) {
        invalidateControl();
        return;
    }
    if (area.empty()) return;
    gfx::Surface dc = w->getDC(area);
    std::unique_ptr<gfx::Surface> memory = dc.createCompatible();
    // Leaves before the cursor line is touched, so the window keeps its present picture.
    if (!memory) return;
    gfx::ScratchBitmap bitmap(area.width(), area.height());
    memory->selectBitmap(&bitmap.bitmap());
    // Inverting a second time removes the cursor line from the window. It must happen before the
    // bands are copied, or the line would become part of the kept picture.
    cursor_.invertShownLine(dc);
    // The reused bitmap holds an old picture: every pixel outside what the drawing covers is
    // set first, from the window (black off its edges) or black as a fresh bitmap.
    for (const gfx::Rect& band : bandsAround(area, drawnWhole.intersect(area))) {
        if (band.empty()) continue;
        // From window to bitmap coordinates: with area.left at 40, a band starting at 50 lands at
        // 10.
        const gfx::Rect local = band.offset(-area.left, -area.top);
        if (keepPicture)
            memory->bitBlt(local.left, local.top, local.width(), local.height(), dc, band.left,
                           band.top, gfx::SRCCOPY);
        else
            memory->fillRect(local, gfx::createSolidBrush(0));
    }
    draw(*memory, {0, 0, area.width(), area.height()});
    // The drawing may have fired events whose sinks took the window away.
    if (window() == w) {
        dc.bitBlt(area.left, area.top, area.width(), area.height(), *memory, 0, 0, gfx::SRCCOPY);
        // Draws the line again over the new picture, pairing with the inversion above.
        cursor_.invertShownLine(dc);
    }
    // The bitmap is declared after the memory surface and so destroyed before it; it must be
    // deselected first.
    memory->selectBitmap(nullptr);
}

// --- alarms ---

void ChartControl::examineAlarmValue(float value) {
    // The limits are read through lowAlarm and highAlarm, while the options in evaluateChartAlarms
    // come from Y axis 0.
    alarm_.examine(value, lowAlarm(), highAlarm());
}

void ChartControl::evaluateChartAlarms() {
    // The states are updated and the list is complete before the first event fires, so a sink
    // already sees the new states.
    fireAlarmEvents(alarm_.evaluate(yAxis(0)->scale().alarmOptions()));
}

void ChartControl::fireAlarmEvents(const std::vector<ChartAlarmEvent>& events) {
    for (ChartAlarmEvent event : events) {
        switch (event) {
        case ChartAlarmEvent::kLowAlarmExceeded:
            // The explicit 32-bit type matches the kLong parameter nGroup in the event table.
            fire(kLowAlarmExceeded, std::int32_t{0});
            break;
        case ChartAlarmEvent::kHighAlarmExceeded:
            fire(kHighAlarmExceeded, std::int32_t{0});
            break;
        case ChartAlarmEvent::kLowValid:
            fireValidateGroup(4);
            break;
        case ChartAlarmEvent::kHighValid:
            fireValidateGroup(5);
            break;
        }
    }
}

// --- data rows ---

void ChartControl::reportInputFormat() {
    // Returns only in wired mode, where the error goes into the block's status; otherwise it
    // throws. A caller must therefore stop handling the input after this call.
    if (wiredMode()) {
        block().setStatusCode(TYPE_E_TYPEMISMATCH);
        noteRefusal(resources::loadString(resources::kMsgInputFormat));
        return;
    }
    throw AutomationError(CTL_E_INVALIDPROPERTYVALUE,
                          std::string(resources::loadString(resources::kMsgInputFormat)), 0);
}

bool ChartControl::storeRows(const Variant& value) {
    // Converted before anything is stored, so a value that cannot be read leaves the previous rows
    // and point count intact.
    std::optional<ChartRows> converted = readChartRows(value);
    if (!converted) return false;
    rows_ = std::move(converted->rows);
    pointCount_ = converted->pointCount;
    const std::int32_t count = rowCount();
    // The flag is only set here, not cleared: counts going from 2 to 3 and back to 2 before the
    // next apply still leave it set.
    if (count != previousRowCount_) rowCountChanged_ = true;
    previousRowCount_ = count;
    return true;
}

void ChartControl::applyRowCountChange(double xExtent) {
    if (!rowCountChanged_) return;
    // Cleared before the setters run, since they can notify the control; a nested call then
    // returns at once.
    rowCountChanged_ = false;
    // With two rows, plots 0 and 1 are shown and the rest hidden. This overrides visibility set by
    // hand, but only when the row count has changed.
    for (int j = 0; j < kPlotCount; ++j)
        plots_[static_cast<std::size_t>(j)]->setVisible(j < rowCount());
    const std::int16_t precision = xLabelPrecisionFor(xExtent);
    // A negative precision means the labels keep the one they have.
    if (precision >= 0) xAxis_->majorTick().setLabelPrecision(precision);
}

} // namespace korvex::charts
