#pragma once
// CStripChartCtrl: up to thirty-two traces that scroll from right to left as values arrive,
// like a paper strip recorder: the newest value of every trace stands at the right edge and
// older ones move left by one step per value. Each plot keeps its values in a ring that is
// longer than the visible window by HistoryBuffer; the history display freezes the picture
// and scrolls back through the rings with a horizontal scroll bar ("Historical replay"). The
// X axis is a running time axis whose labels and grid lines move with the data.

#include "charts/sampled_chart.h"
#include "charts/strip_chart_ring.h"
#include "core/window/scroll_bar.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::charts {

class CStripChartCtrl : public SampledChartControl {
public:
    static constexpr DispId kDispXAxis = 1;
    static constexpr DispId kDispYAxis = 2;
    static constexpr DispId kDispPlotBackground = 3;
    static constexpr DispId kDispPlot = 4;
    static constexpr DispId kDispUpdatePlot = 5;
    static constexpr DispId kDispDrawPlots = 6;
    static constexpr DispId kDispXSpacing = 7;
    static constexpr DispId kDispHistoryBuffer = 8;
    static constexpr DispId kDispClearPlots = 9;
    static constexpr DispId kDispSetDisplayMode = 10;
    static constexpr DispId kDispControlIn = 11;
    static constexpr DispId kDispYIndex = 20;
    static constexpr DispId kDispHorizontalSpacing = 21;
    static constexpr DispId kDispHistoryMode = 22;
    static constexpr DispId kDispData = 23;
    static constexpr DispId kDispCursors = 24;

    static const control::ControlClass& stripChartClass();

    CStripChartCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& stripChartInterface();
    static const automation::EventInterfaceInfo& stripChartEvents();
    static void registerTypes(automation::TypeLibrary& library);

    // --- members (dual interface) ---
    bool updatePlot(std::int16_t index, std::int32_t n, std::span<const float> values) override;
    // Takes in the values of the last update; the live display scrolls to them.
    void DrawPlots() override;
    float historyBuffer() const { return historyBuffer_; }
    // 0, or more than XSpacing; anything else is refused silently (the container is told to
    // read the unchanged value again).
    void setHistoryBuffer(float length);
    void clearPlots();
    // Live (false) or history display (true); false when refused: no window, or the live
    // window not filled yet.
    bool SetDisplayMode(bool history);
    bool historyMode() const { return historyMode_; }
    void setHistoryMode(bool history);
    void setData(const automation::Variant& value);

    std::vector<std::string> propertyPages() const override;
    const StripChartRing& ring() const { return ring_; }
    // The chart area of the last paint with the plot rectangle's left and right (X axis and
    // plot), in window coordinates.
    gfx::Rect stripAreaOnWindow() const {
        return stripArea_.offset(paintOrigin_.x, paintOrigin_.y);
    }

    // --- the time base (also what the measurement cursor reads) ---
    // X at the right edge less X MinValue: the X run so far live, the scroll position's in the
    // history display.
    double rightEdgeOffset() const;
    // The sample drawn at the right edge: the newest live, the scroll position's snapshot
    // index in the history display.
    std::int32_t traceStartIndex() const;
    // The scroll bar of the history display (computed when there is no window).
    window::ScrollInfo historyScrollInfo() const;

    bool onMessage(const window::Message& message) override;

    // `area` is the strip area of a paint, or the rectangle of a bitmap of it.
    void DrawXAxis(gfx::Surface& surface, const gfx::Rect& area) override;
    void DrawTraces(gfx::Surface& surface, const gfx::Rect& area) override;

protected:
    void exchangeProperties(persist::PropertyExchange& px) override;
    void afterLoad() override;
    void onReset() override;
    // Linear and not inverted.
    objects::ObjectMessage normalizeXScale(objects::LinearScaleState& state) const override;
    void resizeSampleBuffers() override;
    void drawContent(gfx::Surface& memory, const gfx::Rect& content,
                     const gfx::Rect& bounds) override;
    // The sample the mouse column counts back to from the right edge.
    CursorMeasurement measureCursor(gfx::Point point, bool buttonDown) override;

private:
    // The plot rectangle in the coordinates of `area` (the strip area or a bitmap of it).
    gfx::Rect plotRectIn(const gfx::Rect& area) const;
    // The X axis, then the traces, drawn now over the strip area on the window.
    void redrawStripArea();
    void invalidateStripArea();
    // YIndex as loaded or reset, applied without the redraw a write makes.
    void applyStoredYIndex();
    // The scroll bar for the values taken in: T - 1 at most, ringLength back at least, the live
    // window's count as page, positioned at the newest values.
    window::ScrollInfo scrollRangeOfRing() const;
    // The history snapshots of the rings (false for a plot that could not get one).
    bool takeSnapshots();
    void dropSnapshots();
    // History display: a horizontal scroll message, and the Alt keys that post them.
    void scrollHistory(int code);
    void postScrollForKey(int virtualKey);
    void drawTimeGrid(gfx::Surface& surface, const gfx::Rect& rect) const;
    void drawStripTrace(gfx::Surface& surface, const gfx::Rect& rect, const CPlot& plot,
                        std::span<const float> values, std::int32_t start, std::int32_t count,
                        bool examine);

    StripChartRing ring_;
    bool historyMode_ = false;
    float historyBuffer_ = 0.0f;
    gfx::Rect stripArea_;
    gfx::Point paintOrigin_;
    // Set during a paint: the drawer's calls then get the kept strip area.
    bool painting_ = false;
    bool applyingStoredYIndex_ = false;
    std::int32_t storedYIndex_ = 0;
    // An invisible X axis that stands in for the real one while the plot area is drawn, whose
    // X grid this chart draws itself (scrolling with the data).
    Ref<CAxis> gridlessXAxis_;
};

} // namespace korvex::charts
