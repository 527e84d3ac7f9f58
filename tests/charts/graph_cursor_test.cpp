// The measurement cursor of the Graph, driven through a window on a desktop as a user would:
// the line on the window, the CursorValue / AllCursorsReady events, Cursors and the pointer.
#include "chart_fixture.h"

#include "core/window/cursor_pictures.h"
#include "resources/cursors.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using charts::CursorPoint;
using gfx::Point;
using gfx::Rect;

// A Graph whose protected cursor operations the tests reach (the StripChart uses them).
class CursorGraph : public CGraphCtrl {
public:
    using ChartControl::remeasureCursorLater;
};

class GraphCursorTest : public ::testing::Test, protected GraphFixture {
protected:
    void SetUp() override {
        graph->events().connect(makeRef<CallbackSink>([this](DispId id, std::span<Variant> a) {
            if (id != CGraphCtrl::kCursorValue) return;
            cursorValues.push_back({a[0].deref().i2(), a[1].deref().r4(), a[2].deref().r4()});
        }));
        // Without axes the plot rectangle is the chart area less 4 above and below: (2, 6,
        // 210, 177) in a 212 x 183 window, 208 columns wide.
        for (int i = 0; i < 8; ++i)
            graph->yAxis(i)->setVisible(false);
        graph->xAxis()->setVisible(false);
        graph->xAxis()->scale().setMinValue(0.0f);
        graph->xAxis()->scale().setMaxValue(2.0f);
        showInWindow({212, 183});
        // A press gives the window the focus; its focus rectangle is part of every picture.
        desktop.setFocus(win->handle());
        plot = graph->plotRectOnWindow();
        ASSERT_EQ(plot, (Rect{2, 6, 210, 177}));
    }

    void setTrace(int index, std::vector<float> x, std::vector<float> y) {
        ASSERT_TRUE(graph->updatePlot(static_cast<std::int16_t>(index),
                                      static_cast<std::int32_t>(x.size()), x, y));
        graph->plot(index)->setVisible(true);
        repaint();
        events.clear();
    }
    // The column whose X value is `fraction` of the way across the plot rectangle.
    int columnAt(float fraction) const {
        return plot.left + static_cast<int>(fraction * static_cast<float>(plot.width()));
    }
    // The columns where the window differs from `before`, checking that each differs over
    // exactly the plot rectangle's rows.
    std::vector<int> changedColumns(const gfx::Bitmap& before) const {
        std::vector<int> columns;
        const gfx::Bitmap& now = win->clientPixels();
        for (int x = 0; x < now.width(); ++x) {
            int changed = 0;
            for (int y = 0; y < now.height(); ++y) {
                if (now.pixel(x, y) == before.pixel(x, y)) continue;
                EXPECT_TRUE(plot.contains({x, y})) << x << "," << y;
                EXPECT_EQ(now.pixel(x, y), before.pixel(x, y) ^ 0x00ffffffu);
                ++changed;
            }
            if (changed == 0) continue;
            EXPECT_EQ(changed, plot.height()) << "column " << x;
            columns.push_back(x);
        }
        return columns;
    }
    std::vector<float> cursorsArray() const {
        const Variant v = graph->cursors();
        if (!v.isArray()) return {};
        std::span<const float> data = v.array().data<float>();
        return {data.begin(), data.end()};
    }
    const std::string& pointer() const { return desktop.cursor().name; }

    Rect plot;
    std::vector<CursorPoint> cursorValues;
};

TEST_F(GraphCursorTest, PressDrawsTheLineAtOnceAndReleaseRemovesItWithoutMeasuring) {
    setTrace(0, {0, 1, 2}, {-5, 5, 0});
    const gfx::Bitmap before = win->clientPixels();
    const int x = columnAt(0.25f);
    desktop.mouseDown({x, 50});
    EXPECT_EQ(changedColumns(before), std::vector<int>{x});
    EXPECT_EQ(graph->cursorLineColumn(), x);
    EXPECT_EQ(cursorValues, (std::vector<CursorPoint>{{0, 0.0f, -5.0f}}));
    EXPECT_EQ(pointer(), resources::kPressCursorName);

    cursorValues.clear();
    desktop.mouseUp({x, 50});
    EXPECT_TRUE(changedColumns(before).empty());
    EXPECT_EQ(graph->cursorLineColumn(), -1);
    EXPECT_TRUE(cursorValues.empty());
    EXPECT_EQ(pointer(), resources::kPressCursorName);
    EXPECT_EQ(events, (Events{"MouseDown", "CursorValue", "MouseUp", "Click"}));
}

TEST_F(GraphCursorTest, MovingWithTheButtonHeldLeavesExactlyOneLine) {
    setTrace(0, {0, 2}, {0, 10});
    const gfx::Bitmap before = win->clientPixels();
    desktop.mouseDown({columnAt(0.1f), 40});
    for (float f : {0.2f, 0.3f, 0.3f, 0.8f})
        desktop.mouseMove({columnAt(f), 60});
    EXPECT_EQ(changedColumns(before), std::vector<int>{columnAt(0.8f)});
    // Out of the plot rectangle (below it, still in the window): the line goes.
    desktop.mouseMove({columnAt(0.8f), plot.bottom});
    EXPECT_TRUE(changedColumns(before).empty());
    EXPECT_EQ(pointer(), "IDC_ARROW");
    desktop.mouseMove({columnAt(0.5f), 60});
    EXPECT_EQ(changedColumns(before), std::vector<int>{columnAt(0.5f)});
    // Released outside the window: the press captured the mouse, so the line goes too.
    desktop.mouseUp({300, 250});
    EXPECT_TRUE(changedColumns(before).empty());
    EXPECT_EQ(desktop.capture(), window::kNoWindow);
}

TEST_F(GraphCursorTest, EachSegmentSpanningTheXValueReportsItsFirstPoint) {
    setTrace(0, {0, 1, 2}, {3, 4, 5});
    // The middle column is X 1: both segments span it.
    desktop.mouseDown({columnAt(0.5f), 50});
    EXPECT_EQ(cursorValues, (std::vector<CursorPoint>{{0, 0.0f, 3.0f}, {0, 1.0f, 4.0f}}));
    // Not wired: nothing is collected.
    EXPECT_FALSE(graph->cursors().isArray());
    EXPECT_EQ(std::count(events.begin(), events.end(), "AllCursorsReady(0)"), 0);
}

TEST_F(GraphCursorTest, InvertedAndLogarithmicXAxesMapTheColumnAsTheTracesDo) {
    struct Case {
        bool inverted;
        bool log;
        float min, max;
        float fraction;
        std::vector<float> xs;
        std::vector<CursorPoint> expected;
    };
    const Case cases[] = {
        // X 1.5 under the first quarter from the left: counted from the right edge.
        {true, false, 0.0f, 2.0f, 0.25f, {0, 1, 2}, {{0, 1.0f, 20.0f}}},
        // The middle of 1 to 100 in decades is 10.
        {false, true, 1.0f, 100.0f, 0.5f, {1, 10, 100}, {{0, 1.0f, 10.0f}, {0, 10.0f, 20.0f}}},
        // Descending X values match as well.
        {false, false, 0.0f, 2.0f, 0.25f, {2, 1, 0}, {{0, 1.0f, 20.0f}}},
    };
    for (const Case& c : cases) {
        objects::CLinearScale& x = graph->xAxis()->scale();
        x.setLog(false);
        x.setMinValue(c.min);
        x.setMaxValue(c.max);
        x.setLog(c.log);
        x.setInverted(c.inverted);
        setTrace(0, c.xs, {10, 20, 30});
        cursorValues.clear();
        desktop.mouseDown({columnAt(c.fraction), 50});
        desktop.mouseUp({columnAt(c.fraction), 50});
        EXPECT_EQ(cursorValues, c.expected) << c.inverted << c.log;
    }
}

TEST_F(GraphCursorTest, WiredGraphCollectsThePointsOfEachMessageIntoCursors) {
    setTrace(0, {0, 2}, {1, 2});
    setTrace(1, {0, 2}, {3, 4});
    // Plot 2 spans only the left half: not measured at three quarters.
    setTrace(2, {0, 1}, {5, 6});
    wire();
    desktop.mouseDown({columnAt(0.75f), 50});
    EXPECT_EQ(cursorsArray(), (std::vector<float>{0, 1, 0, 3}));
    EXPECT_EQ(graph->measurementCursor().slot(1).y, 3.0f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "AllCursorsReady(0)"), 1);

    // Plot 0 hidden: the array holds only what this message measured.
    graph->plot(0)->setVisible(false);
    desktop.mouseMove({columnAt(0.25f), 50});
    EXPECT_EQ(cursorsArray(), (std::vector<float>{0, 3, 0, 5}));
    // A Cursors copy handed out does not change with the next measurement.
    const Variant held = graph->cursors();
    desktop.mouseMove({columnAt(0.75f), 50});
    EXPECT_EQ(held.array().elementCount(), 4u);
    EXPECT_EQ(cursorsArray(), (std::vector<float>{0, 3}));
    // Without the button nothing is collected or announced.
    events.clear();
    desktop.mouseUp({columnAt(0.75f), 50});
    EXPECT_EQ(std::count(events.begin(), events.end(), "AllCursorsReady(0)"), 0);
}

TEST_F(GraphCursorTest, PressCursorWhereSomeVisibleTraceSpansTheXValue) {
    setTrace(0, {0, 1}, {0, 0});
    setTrace(1, {1.5f, 2}, {0, 0});
    graph->plot(1)->setVisible(false);
    struct Case {
        Point at;
        const char* pointer;
    };
    const Case cases[] = {
        {{columnAt(0.25f), 50}, resources::kPressCursorName},
        {{columnAt(0.9f), 50}, "IDC_ARROW"}, // only the hidden plot spans it
        {{columnAt(0.25f), 3}, "IDC_ARROW"}, // above the plot rectangle
        {{columnAt(0.25f), 60}, resources::kPressCursorName},
    };
    for (const Case& c : cases) {
        desktop.mouseMove(c.at);
        EXPECT_EQ(pointer(), c.pointer) << c.at.x << "," << c.at.y;
        // The pointer stays when the desktop asks the window again.
        desktop.sendMessage(win->handle(), window::WM_SETCURSOR, win->handle(),
                            window::makeLParam(window::HTCLIENT, window::WM_MOUSEMOVE));
        EXPECT_EQ(pointer(), c.pointer);
    }
    EXPECT_TRUE(cursorValues.empty());
    EXPECT_EQ(graph->cursorLineColumn(), -1);
}

TEST_F(GraphCursorTest, RedrawsWhileTheButtonIsHeldKeepOneLineAtItsColumn) {
    setTrace(0, {0, 2}, {-5, 5});
    const gfx::Bitmap before = win->clientPixels();
    const int x = columnAt(0.4f);
    desktop.mouseDown({x, 50});
    // A paint of part of the window across the line, a full paint, DrawPlots.
    win->invalidateRect(Rect{0, 100, 212, 120});
    win->updateWindow();
    EXPECT_EQ(changedColumns(before), std::vector<int>{x});
    repaint();
    EXPECT_EQ(changedColumns(before), std::vector<int>{x});
    graph->DrawPlots();
    EXPECT_EQ(changedColumns(before), std::vector<int>{x});
    desktop.mouseMove({columnAt(0.6f), 50});
    EXPECT_EQ(changedColumns(before), std::vector<int>{columnAt(0.6f)});
    desktop.mouseUp({columnAt(0.6f), 50});
    EXPECT_TRUE(changedColumns(before).empty());
}

TEST_F(GraphCursorTest, SinkThatDestroysTheWindowEndsTheMeasurementSafely) {
    setTrace(0, {0, 1, 2}, {3, 4, 5});
    graph->events().connect(makeRef<CallbackSink>([this](DispId id, std::span<Variant>) {
        if (id == CGraphCtrl::kCursorValue && graph->window() != nullptr)
            desktop.destroyWindow(graph->window()->handle());
    }));
    desktop.mouseDown({columnAt(0.5f), 50});
    EXPECT_EQ(graph->window(), nullptr);
    EXPECT_EQ(cursorValues.size(), 2u);
    EXPECT_EQ(graph->cursorLineColumn(), -1);
    win = nullptr;
}

// A Graph alone in a window, its CursorValue points recorded.
struct LoneGraph {
    LoneGraph() {
        graph->setSite(container.createSite("Graph1"));
        graph->resetState();
        graph->events().connect(makeRef<CallbackSink>([this](DispId id, std::span<Variant> a) {
            if (id == CGraphCtrl::kCursorValue)
                values.push_back({a[0].deref().i2(), a[1].deref().r4(), a[2].deref().r4()});
        }));
        window::WindowCreation creation;
        creation.rect = {0, 0, 211, 183};
        win = &desktop.createWindow(creation);
        graph->attachWindow(win);
        graph->xAxis()->scale().setMinValue(0.0f);
        graph->xAxis()->scale().setMaxValue(2.0f);
        graph->updatePlot(0, 2, std::vector<float>{0, 2}, std::vector<float>{1, 1});
        graph->plot(0)->setVisible(true);
        desktop.pump();
        plot = graph->plotRectOnWindow();
    }

    host::HeadlessContainer container;
    window::Desktop desktop{{300, 200}};
    Ref<CursorGraph> graph = makeRef<CursorGraph>();
    window::Window* win = nullptr;
    Rect plot;
    std::vector<CursorPoint> values;
};

TEST(GraphCursorRemeasure, AHeldCursorIsDrawnAndMeasuredAgainOnNewData) {
    LoneGraph g;
    const gfx::Bitmap before = g.win->clientPixels();
    const int x = g.plot.left + g.plot.width() / 3;
    const int y = g.plot.top + 4;
    g.desktop.mouseDown({x, g.plot.bottom - 10});
    ASSERT_EQ(g.values.size(), 1u);

    g.graph->updatePlot(0, 2, std::vector<float>{0, 2}, std::vector<float>{7, 7});
    g.graph->remeasureCursorLater();
    EXPECT_EQ(g.graph->cursorLineColumn(), -1);
    EXPECT_EQ(g.win->clientPixels().pixel(x, y), before.pixel(x, y));
    EXPECT_EQ(g.desktop.dispatchPostedMessages(), 1u);
    EXPECT_EQ(g.graph->cursorLineColumn(), x);
    EXPECT_EQ(g.win->clientPixels().pixel(x, y), before.pixel(x, y) ^ 0x00ffffffu);
    ASSERT_EQ(g.values.size(), 2u);
    EXPECT_EQ(g.values[1], (CursorPoint{0, 0.0f, 7.0f}));
    GraphFixture::keepPicture(window::compositeWithCursor(g.desktop), "graph_cursor_held");
    // Nothing to measure again without a line.
    g.desktop.mouseUp({x, g.plot.bottom - 10});
    g.graph->remeasureCursorLater();
    EXPECT_EQ(g.desktop.pendingMessages(), 0u);
    g.graph->attachWindow(nullptr);
}

TEST(GraphCursorRemeasure, SinkThatReleasesTheLastReferenceEndsTheMeasurementSafely) {
    LoneGraph g;
    int fired = 0;
    g.graph->events().connect(makeRef<CallbackSink>([&](DispId id, std::span<Variant>) {
        if (id != CGraphCtrl::kCursorValue) return;
        ++fired;
        if (g.graph) {
            g.graph->attachWindow(nullptr);
            g.graph = Ref<CursorGraph>();
        }
    }));
    g.desktop.mouseDown({g.plot.left + 1, g.plot.top + 1});
    EXPECT_FALSE(g.graph);
    EXPECT_EQ(fired, 1);
}

} // namespace
} // namespace korvex::testing
