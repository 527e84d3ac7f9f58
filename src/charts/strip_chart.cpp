/*
 * Describes the StripChart to its container, stores its settings and sizes the ring that holds its
 * values. As in the Scope, the constructor hands static tables to SampledChartControl, and the
 * member table binds ids to methods. The ring covers the visible X range plus HistoryBuffer, so a
 * change to the range, XSpacing or HistoryBuffer has to pass through resizeSampleBuffers(). A
 * loaded YIndex is only kept at first and is applied once the load is over, before the ring is
 * sized.
 */
#include "charts/strip_chart.h"

#include "core/automation/member_table.h"
#include "core/control/member_rows.h"
#include "resources/string_table.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace korvex::charts {

using namespace automation;

// Shared by all StripCharts and built on the first call; static because the base class constructor
// takes it as an argument.
const control::ControlClass& CStripChartCtrl::stripChartClass() {
    static const control::ControlClass info{
        .name = "StripChart",
        .defaultWidthTwips = 3255,
        .defaultHeightTwips = 2205,
        .helpContext = 61,
        .aboutDialogId = 249,
        .userTypeNameId = 11,
        .stock = control::kStockAll,
    };
    return info;
}

namespace {

control::BlockLayout stripChartLayout() {
    using S = CStripChartCtrl;
    control::BlockLayout layout;
    layout.controlIn = S::kDispControlIn;
    // Data is the block's one input, so a dataflow host cannot wire the limits or the spacing as
    // it can with the Scope.
    layout.inputs = {S::kDispData};
    layout.runBlockEvent = S::kRunBlock;
    layout.controlOutEvent = S::kControlOut;
    layout.validateGroupEvent = S::kValidateGroup;
    layout.invalidateGroupEvent = S::kInvalidateGroup;
    layout.errorOutEvent = S::kErrorOut;
    return layout;
}

// YMin, YMax, LowAlarm and HighAlarm are no inputs of this block.
constexpr ChartMemberIds kStripChartMemberIds{
    .plotBackground = CStripChartCtrl::kDispPlotBackground,
};

// HorizontalSpacing (21) is a member of the interface but not an input in stripChartLayout(); its
// id is not given here and the field keeps its default.
constexpr SampledMemberIds kStripChartSampledIds{
    .xSpacing = CStripChartCtrl::kDispXSpacing,
};

} // namespace

const InterfaceInfo& CStripChartCtrl::stripChartInterface() {
    using S = CStripChartCtrl;
    // Ids 1 to 7 match the Scope's, but from 8 on they differ: 8 is HistoryBuffer here and
    // ControlIn there, and Data is 23 instead of 19. Ids must therefore never be carried over from
    // one chart to the other. They have to equal the kDisp constants in this class's header, which
    // the block layout and the change notifications use.
    static const InterfaceInfo info =
        MemberTable<S>("_DStripChart", "Dispatch interface for StripChart Control")
            .getter(1, "XAxis", types::kDispatch, &S::xAxisObject,
                    "Gets the CAxis object which constitutes the x axis")
            .getter(2, "YAxis", types::kDispatch, {{"sIndex", types::kShort}}, &S::yAxisObject,
                    "Returns the CAxis object which constitutes the specified Y axis. "
                    "0<=sIndex<=7")
            .property(3, "PlotBackground", types::kOleColor, &S::plotBackgroundColor,
                      &S::setPlotBackground, "Color of the rectangle in which all plots are drawn")
            .bindable()
            .getter(4, "Plot", types::kDispatch, {{"sPlotIndex", types::kShort}}, &S::plotObject,
                    "Returns the CPlot object which constitues a specified plot. "
                    "0<=sPlotIndex<=31")
            .method(5, "UpdatePlot", types::kBool,
                    {{"sPlotIndex", types::kShort},
                     {"nNumOfPoint", types::kLong},
                     {"pfY", types::kVariant}},
                    &S::updatePlotFromHost,
                    "Copies a set of y values into a specified CPlot object. Plots are not drawn "
                    "until DrawPlots() is invoked")
            .method(6, "DrawPlots", types::kVoid, {}, &S::DrawPlots,
                    "Draws all plots. Must be called after UpdatePlot() has been called for each "
                    "visible plot")
            .property(7, "XSpacing", types::kFloat, &S::xSpacing, &S::setXSpacing,
                      "Get/set the spacing along the x axis between successive data points of "
                      "every CPlot object")
            .bindable()
            .property(8, "HistoryBuffer", types::kFloat, &S::historyBuffer, &S::setHistoryBuffer,
                      "Get/set the size of the history buffer")
            .bindable()
            .method(9, "ClearPlots", types::kVoid, {}, &S::clearPlots, "Clear all the plots")
            .method(10, "SetDisplayMode", types::kBool, {{"bHistory", types::kBool}},
                    &S::SetDisplayMode,
                    "Select the display mode between Live and Historical replay")
            .member(control::rows::controlIn(11))
            .member(control::rows::invalidProperty(12))
            .member(control::rows::cancelBlock(13))
            .member(control::rows::statusCode(14))
            .member(control::rows::uiActive(15))
            .property(16, "YMin", types::kFloat, &S::yMin, &S::setYMin)
            .hidden()
            .property(17, "YMax", types::kFloat, &S::yMax, &S::setYMax)
            .hidden()
            .property(18, "LowAlarm", types::kFloat, &S::lowAlarm, &S::setLowAlarm)
            .hidden()
            .property(19, "HighAlarm", types::kFloat, &S::highAlarm, &S::setHighAlarm)
            .hidden()
            .property(20, "YIndex", types::kLong, &S::yIndex, &S::setYIndex)
            .hidden()
            .property(21, "HorizontalSpacing", types::kFloat, &S::xSpacing,
                      &S::setHorizontalSpacing)
            .hidden()
            .property(22, "HistoryMode", types::kBool, &S::historyMode, &S::setHistoryMode)
            .hidden()
            .property(23, "Data", types::kVariant, &S::data, &S::setData)
            .getter(24, "Cursors", types::kVariant, &S::cursors)
            .member(control::rows::showHelp(25))
            .member(control::rows::quickHelp(26))
            .member(control::rows::showPropertyPages(27))
            .member(control::rows::propertyValid(28))
            .putter(29, "AlarmClear", types::kVariant, &S::alarmClear)
            .property(30, "LowAlarmState", types::kBool, &S::lowAlarmState, &S::setLowAlarmState)
            .property(31, "HighAlarmState", types::kBool, &S::highAlarmState, &S::setHighAlarmState)
            .member(control::rows::orvaneInfo(32))
            .members(plotRectMembers(33))
            .members(control::stock::members(control::kStockAll, "Caption color"))
            .build();
    return info;
}

const EventInterfaceInfo& CStripChartCtrl::stripChartEvents() {
    static const EventInterfaceInfo info =
        chartEvents("_DStripChartEvents", "Event interface for StripChart Control");
    return info;
}

// Forwards to the static table, which can also be had without an object.
const InterfaceInfo& CStripChartCtrl::interfaceInfo() const {
    return stripChartInterface();
}
const EventInterfaceInfo& CStripChartCtrl::eventInfo() const {
    return stripChartEvents();
}

CStripChartCtrl::CStripChartCtrl()
    : SampledChartControl(stripChartClass(), stripChartLayout(), kStripChartMemberIds,
                          kStripChartSampledIds),
      gridlessXAxis_(makeRef<CAxis>(nullptr)) {}

std::vector<std::string> CStripChartCtrl::propertyPages() const {
    return {"Korvex.CPropPageGeneral",    "KORVEX.GraphPropPage.1",    "Korvex.CAxisScalePropPage",
            "Korvex.CGraphTickPropPage",  "Korvex.CAxisLabelPropPage", "Korvex.CPlotPropPage",
            "KORVEX.StripChartPropPage.1"};
}

// --- persistence and reset ---

void CStripChartCtrl::exchangeProperties(persist::PropertyExchange& px) {
    // The StripChart stores YIndex after its own values; it takes effect after the load.
    exchangeAxesAndPlots(px);
    exchangeXSpacing(px);
    // Works on a copy, so that a stored value that is refused below never reaches historyBuffer_.
    float history = historyBuffer_;
    px.exchangeFloat("HBuff", history, 0.0f);
    // Written as a negated test because every comparison with NaN is false: NaN fails ">= 0" and
    // is refused along with negative values. Infinity is caught by isfinite(). Saving skips the
    // test.
    if (px.isLoading() && !(history >= 0.0f && std::isfinite(history)))
        throw persist::PersistError("HBuff: stored history length must be a number of 0 or more");
    historyBuffer_ = history;
    // Saving writes the index in use. Loading only fills storedYIndex_, which afterLoad() applies
    // when all the other values are in place.
    std::int32_t index = px.isSaving() ? yIndex() : storedYIndex_;
    exchangeYIndex(px, index);
    storedYIndex_ = index;
}

void CStripChartCtrl::applyStoredYIndex() {
    // The flag marks the write as coming from a load or reset, so that setYIndex() leaves out its
    // redraw.
    applyingStoredYIndex_ = true;
    // Clears the flag on every way out, also when setYIndex() throws; a flag left set would make
    // later writes look like part of a load.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{applyingStoredYIndex_};
    setYIndex(storedYIndex_);
}

void CStripChartCtrl::afterLoad() {
    applyStoredYIndex();
    // Comes after the load because the length depends on the X range, the spacing and the history
    // length together.
    resizeSampleBuffers();
}

void CStripChartCtrl::onReset() {
    resetSampledChart();
    applyStoredYIndex();
    resizeSampleBuffers();
}

// Unlike the Scope, the minimum is left as it is, for this time axis may start anywhere. Nothing
// here can be refused, so the answer is fixed.
objects::ObjectMessage CStripChartCtrl::normalizeXScale(objects::LinearScaleState& state) const {
    state.log = false;
    state.inverted = false;
    return objects::kMessageAccepted;
}

void CStripChartCtrl::resizeSampleBuffers() {
    const double spacing = xSpacing();
    // The ring spans the visible range and the history behind it, in steps of one spacing.
    const std::int32_t n = samplePositions(xRange() + historyBuffer_, spacing);
    if (n == ring_.length()) return;
    // The old buffers have the old length, so they go before the ring takes the new one.
    freeSampleBuffers();
    // Counts the positions that serve the history only; the rest is the live window. With n = 401,
    // a history of 100 and a spacing of 0.5, 200 lie behind and the window holds 201. A division
    // by a spacing of 0 gives infinity or NaN, which counts as no history.
    const double behind = std::round(historyBuffer_ / spacing);
    const double capacity = n - (std::isfinite(behind) ? behind : 0.0);
    // The clamp is done in double, before the cast, since converting a double outside the int32
    // range is undefined. It needs n to be at least 1, as std::clamp requires the lower bound not
    // to exceed the upper.
    ring_.resize(n, static_cast<std::int32_t>(std::clamp(capacity, 1.0, static_cast<double>(n))));
    // The history display shows snapshots taken from the rings, and these do not fit the new
    // length, so the chart returns to the live display.
    SetDisplayMode(false);
}

void CStripChartCtrl::setHistoryBuffer(float length) {
    if (length == historyBuffer_) return;
    // With a spacing of 1, a length of 50 is taken, 0 turns the history off, and 0.5 or 1 is
    // refused. The negated comparison refuses NaN too.
    if (length != 0.0f && !(length > xSpacing() && std::isfinite(length))) {
        // Refused: the container reads the old value again.
        boundPropertyChanged(kDispHistoryBuffer);
        return;
    }
    // Must be set before the resize, which reads historyBuffer_. The container is told last, so
    // that it reads the new value when ring and member already agree.
    historyBuffer_ = length;
    resizeSampleBuffers();
    setModifiedFlag();
    boundPropertyChanged(kDispHistoryBuffer);
}

} // namespace korvex::charts
