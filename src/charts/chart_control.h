#pragma once
// ChartControl: what the Graph, the Scope and the StripChart share: the X axis, eight Y axes
// and thirty-two plots they create and hand out, PlotBackground, YIndex and the scale values
// it addresses, the notifications of the axes and plots, the stored form of the axes and
// plots, the paint frame of the chart drawer, the chart alarm evaluation with its states, the
// rows of data a host writes, the events (the same ten for all three) and the measurement
// cursor (chart_control_cursor.cpp).
//
// Measurement cursor: while the left button is held inside the plot rectangle a vertical line
// follows the mouse and each measured point is reported with CursorValue (and, where the chart
// collects, gathered into Cursors and announced with AllCursorsReady). A chart supplies only
// its rule, measureCursor(); the frame, the line, the events and the mouse pointer are here.
// The line on the window always stands at cursorLineColumn(): every redraw of the window
// through this class takes it off before and puts it back after; a trace pass that paints over
// it calls forgetCursorLine().

#include "charts/chart_alarm.h"
#include "charts/chart_data.h"
#include "charts/chart_drawer.h"
#include "charts/cursor_measurement.h"
#include "charts/measurement_cursor.h"
#include "core/control/block_control.h"
#include "objects/owner.h"

#include <functional>

namespace korvex::charts {

using automation::DispId;
using gfx::OleColor;

// The DISPIDs of the shared members, which differ per control.
struct ChartMemberIds {
    DispId plotBackground = 0;
    DispId yMin = 0;
    DispId yMax = 0;
    DispId lowAlarm = 0;
    DispId highAlarm = 0;
};

// The X label precision a run sets for an X extent: 4 below 0.0009, 3 below 0.009, 2 below
// 0.09, 1 below 0.9; -1 (unchanged) from 0.9 on.
std::int16_t xLabelPrecisionFor(double extent);

class ChartControl : public control::BlockControl,
                     public CChartDrawer,
                     public objects::ObjectOwner {
public:
    enum Event : DispId {
        kCursorValue = 1,
        kDataReady = 2,
        kAllCursorsReady = 3,
        kLowAlarmExceeded = 4,
        kHighAlarmExceeded = 5,
        kControlOut = 6,
        kRunBlock = 7,
        kInvalidateGroup = 8,
        kErrorOut = 9,
        kValidateGroup = 10,
    };

    // The chart events under the control's event interface name ("_DGraphEvents").
    static automation::EventInterfaceInfo chartEvents(const std::string& name,
                                                      const std::string& help);

    ~ChartControl() override;

    // --- shared members (dual interface) ---
    Ref<automation::Dispatch> xAxisObject() const;
    // Index 0-7, else message 112 (index error).
    Ref<automation::Dispatch> yAxisObject(std::int16_t index);
    // Index 0-31, else message 113 (index error).
    Ref<automation::Dispatch> plotObject(std::int16_t index);
    OleColor plotBackgroundColor() const { return plotBackground_; }
    void setPlotBackground(OleColor color);
    std::int32_t yIndex() const { return yIndex_; }
    // 0-7 is stored and the traces redrawn as DrawPlots does; anything else: message 123.
    void setYIndex(std::int32_t index);
    // The scale of Y axis YIndex; each write is an input of the block, also when refused.
    float yMin() const;
    void setYMin(float value);
    float yMax() const;
    void setYMax(float value);
    float lowAlarm() const;
    void setLowAlarm(float value);
    float highAlarm() const;
    void setHighAlarm(float value);
    void alarmClear(const automation::Variant& value);
    bool lowAlarmState() const { return alarm_.lowState(); }
    void setLowAlarmState(bool state) { alarm_.setLowState(state); }
    bool highAlarmState() const { return alarm_.highState(); }
    void setHighAlarmState(bool state) { alarm_.setHighState(state); }
    // A copy of the points collected by the last measurement.
    automation::Variant cursors() const { return cursor_.cursors(); }

    // Direct redraw of the traces (each control's DrawPlots).
    virtual void DrawPlots() = 0;

    // Window coordinates of the plot rectangle at the last paint.
    gfx::Rect plotRectOnWindow() const { return plotRect().offset(paintOrigin_.x, paintOrigin_.y); }
    // The plot rectangle for hosts: pixels from the control's top-left corner, as the last
    // paint laid it out (all 0 before the first paint). The dispatch rows PlotLeft, PlotTop,
    // PlotWidth and PlotHeight (read-only longs) take DISPIDs `first` to `first` + 3.
    std::int32_t plotLeft() const { return plotRect().left; }
    std::int32_t plotTop() const { return plotRect().top; }
    std::int32_t plotWidth() const { return plotRect().width(); }
    std::int32_t plotHeight() const { return plotRect().height(); }
    static std::vector<automation::MemberInfo> plotRectMembers(DispId first);
    const ChartAlarm& chartAlarm() const { return alarm_; }
    std::int32_t rowCount() const { return static_cast<std::int32_t>(rows_.size()); }
    std::int32_t pointCount() const { return pointCount_; }
    bool rowCountChanged() const { return rowCountChanged_; }

    bool onCmdMsg(unsigned commandId, int code, automation::Dispatch* source) override;

    // --- window messages: the measurement cursor ---
    // Mouse move, left button down and up run the stock handling, then trackCursor();
    // WM_SETCURSOR over the client area shows the pointer the last measurement chose.
    bool onMessage(const window::Message& message) override;
    // The paint frame, with the cursor line taken off before and put back after.
    void onPaint(gfx::Surface& surface, const gfx::Rect& invalid) override;
    // The column of the cursor line on the window, -1 when none is drawn.
    int cursorLineColumn() const { return cursor_.lineColumn(); }
    const MeasurementCursor& measurementCursor() const { return cursor_; }

protected:
    ChartControl(const control::ControlClass& info, control::BlockLayout layout,
                 ChartMemberIds ids);

    // Notification hooks, after the shared handling decided what to invalidate.
    virtual void onAxisChanged(CAxis& axis, int code);
    virtual void onPlotChanged(CPlot& plot);

    // The stored axes and plots, PlotBackground and YIndex, in the shared order.
    void exchangeChartObjects(persist::PropertyExchange& px);
    // The stored Y axes, X axis, PlotBackground and plots.
    void exchangeAxesAndPlots(persist::PropertyExchange& px);
    // The stored YIndex: `index` is saved, or receives the loaded value (0 from a store that
    // predates it); a loaded index outside 0-7 throws PersistError.
    void exchangeYIndex(persist::PropertyExchange& px, std::int32_t& index);
    // Reset values shared by the charts; `grids` turns every grid on (Graph).
    void resetChartObjects(bool grids);

    // The paint frame's chart steps: Y axes, X axis, traces; the focus rectangle follows the
    // plot rectangle.
    void drawContent(gfx::Surface& memory, const gfx::Rect& content,
                     const gfx::Rect& bounds) override;
    bool drawsFocusInPaint() const override { return false; }
    void onWindowCreated() override;
    void invalidatePlotRect();
    // The sunken frame of the plot rectangle and, with the focus, the focus rectangle inside
    // it (shrunk by `focusInset`).
    void drawPlotFrame(gfx::Surface& surface, const gfx::Rect& rect, int focusInset);

    // --- alarm evaluation of a trace pass ---
    ChartAlarm& alarm() { return alarm_; }
    bool examinesAlarms() const { return wiredMode() && alarm_.armed(); }
    void examineAlarmValue(float value);
    void evaluateChartAlarms();

    // Message 219 (no help context), or in wired mode the status TYPE_E_TYPEMISMATCH.
    void reportInputFormat();

    // --- data rows ---
    // A host array of rows replaces the held rows (false: not an array of the right form).
    bool storeRows(const automation::Variant& value);
    const std::vector<std::vector<float>>& rows() const { return rows_; }
    void setPointCount(std::int32_t count) { pointCount_ = count; }
    // Run step: after a change of the row count, rows 0..rowCount-1 become the visible plots
    // and the X labels get the precision of `xExtent`.
    void applyRowCountChange(double xExtent);

    // Draws the traces now on the window through a memory bitmap of the plot rectangle
    // (no window: invalidates it). `keepPicture` starts the bitmap from the window's pixels.
    void redrawTracesOnWindow(bool keepPicture);
    // Redraws `area` (window coordinates) now through a memory bitmap of its size: `draw` gets
    // the bitmap's surface and rectangle (0, 0, width, height). `keepPicture` starts the
    // bitmap from the window's pixels. The cursor line is taken off before and put back after
    // (unless `draw` forgot it). No window: invalidates the control. `drawnWhole` (window
    // coordinates) is a part that `draw` covers in full, whose pixels are not fetched first.
    void redrawWindowArea(const gfx::Rect& area, bool keepPicture,
                          const std::function<void(gfx::Surface&, const gfx::Rect&)>& draw,
                          const gfx::Rect& drawnWhole = {});

    // --- measurement cursor ---
    // What the mouse at `point` (client coordinates, inside plotRectOnWindow()) measures; the
    // points only when `buttonDown`. Without a rule of its own a chart measures nothing.
    virtual CursorMeasurement measureCursor(gfx::Point point, bool buttonDown);
    // The cursor's mouse-move handler: removes the line, measures, draws the line, fires
    // CursorValue for each point, collects them into Cursors with AllCursorsReady(0), and
    // shows the press cursor where a value can be read (the arrow elsewhere).
    void trackCursor(unsigned keyState, gfx::Point point);
    // The line has been painted over (a full trace pass): it is no longer on the window.
    void forgetCursorLine() { cursor_.forgetLine(); }
    // Takes the line off the window.
    void removeCursorLine();
    // New data under a held cursor (StripChart): removes the line and posts a mouse move with
    // the left button at its column, plot top + 4, so that it is drawn and measured again.
    void remeasureCursorLater();

private:
    objects::CLinearScale& indexedScale() const { return yAxis(yIndex_)->scale(); }
    // Sets the value on the scale of Y axis YIndex; `input` 0 is no input of the block.
    void writeIndexedScale(void (objects::CLinearScale::*setter)(float), float value, DispId input);
    void fireAlarmEvents(const std::vector<ChartAlarmEvent>& events);

    ChartMemberIds ids_;
    std::int32_t yIndex_ = 0;
    ChartAlarm alarm_;
    std::vector<std::vector<float>> rows_;
    std::int32_t previousRowCount_ = 0;
    bool rowCountChanged_ = false;
    std::int32_t pointCount_ = 0;
    gfx::Point paintOrigin_;
    MeasurementCursor cursor_;
};

} // namespace korvex::charts
