/*
 * Tests the StripChart, whose plots share one ring of positions, and also the ring and the time
 * grid on their own. updatePlot only leaves values pending; DrawPlots takes them into the ring,
 * and only then do the newest index, the visible count and the elapsed X move. The ring is sized
 * for the visible X range plus the history, and a new spacing empties it. SetDisplayMode(true)
 * freezes the picture on a snapshot that can be scrolled while the ring goes on taking new values.
 */
#include "scope_fixture.h"

#include "charts/strip_chart.h"
#include "charts/strip_chart_time_base.h"
#include "core/automation/typelib.h"
#include "core/persist/property_bag.h"
#include "core/persist/property_stream.h"
#include "core/registry/class_table.h"
#include "core/window/virtual_keys.h"

#include <limits>

namespace korvex::testing {
namespace {

using charts::CStripChartCtrl;
using charts::StripChartRing;

class StripChartTest : public ::testing::Test, protected SampledChartFixture<CStripChartCtrl> {
protected:
    CStripChartCtrl& strip() { return *chart; }
    // X range 0..10, spacing 0.1: 101 values across the plot.
    void useTenthSteps(float history = 0.0f) {
        // The range and the spacing come first because the history is counted in steps of that
        // spacing.
        useXRange10(0.1f);
        strip().setHistoryBuffer(history);
    }
    // The ramp starts at 1, so in an empty ring the value at index i is i + 1. feed also calls
    // DrawPlots, so the values are taken in on return.
    void fillVisibleWindow(int extra = 0) {
        feed(0, ramp(strip().ring().visibleCapacity() + extra));
    }
    // Needs showInWindow to have run, since win is null until then.
    window::ScrollInfo scrollInfo() const {
        window::ScrollInfo info;
        win->getScrollInfo(window::SB_HORZ, info);
        return info;
    }
};

TEST_F(StripChartTest, TheRingHoldsTheVisibleRangeAndTheHistory) {
    useTenthSteps();
    EXPECT_EQ(strip().ring().length(), 101);
    EXPECT_EQ(strip().ring().visibleCapacity(), 101);
    strip().put("HistoryBuffer", 5.0f);
    // 101 visible values plus 5 / 0.1 = 50 of history.
    EXPECT_EQ(strip().ring().length(), 151);
    EXPECT_EQ(strip().ring().visibleCapacity(), 101) << "50 values behind the visible window";
    EXPECT_FALSE(strip().xAxis()->showMajorGrid()) << "grids stay off";
    EXPECT_EQ(strip().extent(), (gfx::Size{217, 147}));
}

TEST_F(StripChartTest, AHistoryNotLongerThanTheSpacingIsRefusedSilently) {
    useTenthSteps(2.0f);
    changed.clear();
    // 0.1 equals the spacing and is refused too: a history has to be longer than one step. NaN,
    // which compares false with every number, must not get through either.
    for (float refused : {0.05f, 0.1f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_NO_THROW(strip().put("HistoryBuffer", refused)) << refused;
        EXPECT_EQ(strip().historyBuffer(), 2.0f);
    }
    EXPECT_EQ(changed, std::vector<DispId>(4, CStripChartCtrl::kDispHistoryBuffer))
        << "the container is told to read the old value again";
    // Zero is the exception to the rule above: it is accepted and turns the history off, leaving
    // the 101 visible values.
    strip().put("HistoryBuffer", 0.0f);
    EXPECT_EQ(strip().ring().length(), 101);
}

TEST_F(StripChartTest, PlotsUpdatedBeforeOneDrawPlotsAdvanceTogether) {
    useTenthSteps();
    ASSERT_TRUE(strip().updatePlot(0, 3, ramp(3, 1)));
    ASSERT_TRUE(strip().updatePlot(1, 3, ramp(3, 11)));
    EXPECT_EQ(strip().ring().newestIndex(), StripChartRing::kEmpty) << "not taken in yet";
    strip().DrawPlots();
    EXPECT_EQ(strip().ring().newestIndex(), 2);
    EXPECT_EQ(strip().ring().visibleCount(), 3);
    // Three values at a spacing of 0.1. The tolerance is needed because 0.1 has no exact float
    // form.
    EXPECT_NEAR(strip().ring().elapsedX(), 0.3, 1e-6);
    EXPECT_EQ(strip().plot(1)->yBuffer()[2], 13.0f);
    EXPECT_EQ(strip().plot(0)->yBuffer()[2], 3.0f);

    // The ring wraps; ClearPlots empties it but keeps the values.
    feed(0, ramp(100, 100));
    // 3 + 100 values go into 101 slots, so the last one, the 103rd, lands at index 102 - 101 = 1.
    // Its value is 100 + 99 = 199.
    EXPECT_EQ(strip().ring().newestIndex(), 1);
    EXPECT_EQ(strip().plot(0)->yBuffer()[1], 199.0f);
    strip().call("ClearPlots");
    EXPECT_EQ(strip().ring().newestIndex(), StripChartRing::kEmpty);
    EXPECT_EQ(strip().ring().visibleCount(), 0);
    EXPECT_EQ(strip().ring().elapsedX(), 0.0);
    // ClearPlots resets the positions only; the slot still holds its old number, so the buffer
    // alone does not tell which values count.
    EXPECT_EQ(strip().plot(0)->yBuffer()[1], 199.0f);
}

TEST_F(StripChartTest, ANumberWrittenToDataIsAOnePointUpdate) {
    useTenthSteps();
    wire();
    strip().put("Data", 2.5);
    EXPECT_EQ(strip().get("Data").r8(), 2.5) << "read back as written";
    EXPECT_EQ(strip().plot(0)->yBuffer()[0], 2.5f);
    EXPECT_EQ(strip().ring().newestIndex(), 0);
    EXPECT_TRUE(strip().plot(0)->visible());
    EXPECT_EQ(events.back(), "ControlOut");

    // Switches wired mode off, so that the refused string below comes back to the caller as an
    // error.
    strip().put("OrvaneInfo", 6, false);
    std::vector<Variant> args{Variant(std::string("x"))};
    const InvokeResult r = strip().invoke(MemberRef("Data"), InvokeKind::PropertyPut, args);
    EXPECT_EQ(r.hr, CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(strip().get("Data").bstr(), "x");
    // The index is still 0 from the 2.5 written before, so the refused string added no point.
    EXPECT_EQ(strip().ring().newestIndex(), 0) << "nothing else changes";
}

TEST_F(StripChartTest, TheHistoryDisplayFreezesAndScrolls) {
    useTenthSteps(5.0f);
    showInWindow();
    // The history display needs at least a full visible window of values; the ring is still empty
    // here, so the call returns False and changes nothing on screen.
    EXPECT_FALSE(strip().SetDisplayMode(true)) << "the live window is not filled yet";
    EXPECT_FALSE(win->hasHorizontalScrollBar());
    fillVisibleWindow(30); // 131 values
    ASSERT_TRUE(strip().call("SetDisplayMode", true).boolean());
    EXPECT_TRUE(strip().historyMode());
    EXPECT_TRUE(win->hasHorizontalScrollBar());
    // With 131 values the positions run from 0 to 130. A page of 101 leaves 131 - 101 = 30 as the
    // last position the thumb can reach.
    window::ScrollInfo info = scrollInfo();
    EXPECT_EQ(info.min, 0);
    EXPECT_EQ(info.max, 130);
    EXPECT_EQ(info.page, 101u);
    EXPECT_EQ(info.pos, 30) << "at the newest values";
    // The snapshot is as long as the whole ring, 151, though only 131 slots are filled; the newest
    // value, 131, stands at index 130.
    EXPECT_EQ(strip().plot(0)->xBuffer().size(), 151u);
    EXPECT_EQ(strip().plot(0)->xBuffer()[130], 131.0f);

    // Lets outstanding paints finish first, since the copy taken next is compared pixel by pixel.
    desktop.pump();
    const gfx::Bitmap frozen = win->clientPixels();
    feed(0, ramp(10, -5));
    desktop.pump();
    EXPECT_TRUE(std::equal(frozen.data(), frozen.data() + frozen.width() * frozen.height(),
                           win->clientPixels().data()))
        << "new values leave the frozen picture alone";

    // Alt+Page Up scrolls a page back; Page Up alone does nothing here.
    win->setFocus();
    desktop.pressKey(window::VK_PRIOR);
    desktop.pump();
    EXPECT_EQ(scrollInfo().pos, 30);
    desktop.keyDown(window::VK_MENU);
    desktop.pressKey(window::VK_PRIOR);
    desktop.keyUp(window::VK_MENU);
    desktop.pump();
    // A page of 101 back from 30 would end below 0.
    EXPECT_EQ(scrollInfo().pos, 0) << "clamped to the minimum";
    // At position 0 the window shows values 0 to 100, so its right edge lies 100 steps of 0.1
    // after the oldest value.
    EXPECT_NEAR(strip().rightEdgeOffset(), 100 * 0.1, 1e-4);
    win->sendMessage(window::WM_HSCROLL, window::makeWParam(window::SB_RIGHT, 0));
    // Still 30, although 10 values have arrived since: the scroll range belongs to the snapshot,
    // not to the growing ring.
    EXPECT_EQ(scrollInfo().pos, 30);

    // The history display stays enabled.
    strip().put("Enabled", false);
    EXPECT_TRUE(strip().enabled());

    ASSERT_TRUE(strip().SetDisplayMode(false));
    EXPECT_FALSE(win->hasHorizontalScrollBar());
    EXPECT_TRUE(strip().plot(0)->xBuffer().empty()) << "the snapshot is dropped";
    // The 131 values from before the freeze plus the 10 fed during it: the ring kept taking values
    // while the picture stood still.
    EXPECT_EQ(strip().ring().takenCount(), 141);
}

TEST_F(StripChartTest, ASpacingChangeEmptiesTheRingsAndReturnsToLive) {
    useTenthSteps();
    showInWindow();
    fillVisibleWindow();
    // Without a history, the 101 values of the visible window are already enough to enter the
    // history display.
    ASSERT_TRUE(strip().SetDisplayMode(true));
    strip().put("XSpacing", 0.2f);
    EXPECT_FALSE(strip().historyMode());
    // 10 / 0.2 gives 50 steps, so 51 values now span the range.
    EXPECT_EQ(strip().ring().length(), 51);
    EXPECT_EQ(strip().plot(0)->pointCount(), 0u);
    EXPECT_FALSE(win->hasHorizontalScrollBar());
}

TEST_F(StripChartTest, TheXAxisStaysLinear) {
    objects::CLinearScale& x = strip().xAxis()->scale();
    // A range of 1 to 100 would suit a logarithmic scale, so Log reads False below because of the
    // chart's own rule and not because of a limit at or below 0.
    ASSERT_EQ(x.setAll(1.0f, 100.0f, 1.0f, 100.0f, false, false), 0);
    x.setLog(true);
    EXPECT_FALSE(x.log());
    EXPECT_EQ(x.minValue(), 1.0f) << "the StripChart's X axis may start anywhere";
}

TEST_F(StripChartTest, PersistenceStoresTheHistoryAndYIndexLast) {
    useTenthSteps(3.0f);
    strip().put("YIndex", 4);
    persist::PropertyStream out;
    strip().save(out);
    Ref<CStripChartCtrl> loaded = makeRef<CStripChartCtrl>();
    loaded->load(persist::PropertyStream::fromBytes(out.bytes()));
    EXPECT_EQ(loaded->historyBuffer(), 3.0f);
    EXPECT_EQ(loaded->xSpacing(), 0.1f);
    EXPECT_EQ(loaded->yIndex(), 4);
    // 101 visible values plus 3 / 0.1 = 30 of history.
    EXPECT_EQ(loaded->ring().length(), 131);

    persist::PropertyBag bad;
    bad.write("HBuff", persist::StoredValue{persist::ValueType::Float, -1.0f});
    // A bad history in saved data raises, whereas the same kind of value written to the property
    // is ignored without an error. Both keep the old history.
    EXPECT_THROW(loaded->load(bad), persist::PersistError);
    EXPECT_EQ(loaded->historyBuffer(), 3.0f);
}

TEST(StripChartRingTest, SnapshotsAreOldestFirst) {
    StripChartRing ring;
    // Four slots in all, of which three are visible. The ring keeps positions only; the values
    // live in a buffer the caller passes in, so several plots can share one ring.
    ring.resize(4, 3);
    std::vector<float> values(4, 0.0f);
    ring.write(values, std::vector<float>{1, 2, 3});
    ring.takePending(0.5f);
    ring.consumePending();
    EXPECT_EQ(ring.snapshot(values), (std::vector<float>{1, 2, 3, 0})) << "not wrapped";
    ring.write(values, std::vector<float>{4, 5});
    // 4 goes to slot 3 and 5 wraps to slot 0, overwriting 1. The oldest value is then in slot 1,
    // where the snapshot starts. The checks follow without consumePending, so takePending alone
    // moves the positions.
    ring.takePending(0.5f);
    EXPECT_TRUE(ring.wrapped());
    EXPECT_EQ(ring.newestIndex(), 0);
    EXPECT_EQ(ring.snapshot(values), (std::vector<float>{2, 3, 4, 5}));
    EXPECT_EQ(ring.visibleCount(), 3);
    // All 5 values taken count, 5 * 0.5, including the one already overwritten.
    EXPECT_DOUBLE_EQ(ring.elapsedX(), 2.5);
}

TEST(StripChartTimeBaseTest, TheRightEdgeStandsForTheRunX) {
    struct Case {
        double run;    // X run so far
        double column; // first column
        double value;  // its X value
    };
    // Range 10 over 100 pixels from column 0, five intervals of 20 pixels.
    const Case cases[] = {
        {0.0, 0.0, -10.0}, {10.0, 0.0, 0.0}, {3.0, -10.0, -8.0}, {13.0, -10.0, 2.0}};
    // For a run of 3 the grid has moved left by 30 pixels, which is 10 past a whole interval, so
    // the first column is -10. That is 110 pixels, or 11 X units, left of the edge that stands for
    // 3, hence the value -8.
    for (const Case& c : cases) {
        const charts::TimeGrid g = charts::anchorTimeGrid(c.run, 0.0, 10.0, 0, 100, 5);
        EXPECT_NEAR(g.column, c.column, 1e-9) << c.run;
        EXPECT_NEAR(g.value, c.value, 1e-9) << c.run;
        EXPECT_DOUBLE_EQ(g.columnStep, 20.0);
        // The right edge: the first column plus whole steps carries X MinValue + run.
        const double steps = (100 - g.column) / g.columnStep;
        // For a run of 3: 110 / 20 = 5.5 steps of 2 X units from -8 give 3 again.
        EXPECT_NEAR(g.value + steps * g.valueStep, c.run, 1e-9) << c.run;
    }
}

TEST(StripChartRegistrationTest, ProgIdAndTable) {
    const registry::ClassInfo* info =
        registry::ClassTable::instance().find("KORVEX.StripChartCtrl.1");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->bitmapId, 238u);
    TypeLibrary library;
    CStripChartCtrl::registerTypes(library);
    for (const char* name : {"_DStripChart", "_DualStripChart", "_DStripChartEvents"})
        EXPECT_TRUE(library.hasInterface(name)) << name;
    // As in the Scope's table, the position in this list fixes the dispatch id, starting at 1. The
    // two charts number shared members differently: ControlIn is 8 there and 11 here.
    const char* names[] = {"XAxis",          "YAxis",         "PlotBackground",
                           "Plot",           "UpdatePlot",    "DrawPlots",
                           "XSpacing",       "HistoryBuffer", "ClearPlots",
                           "SetDisplayMode", "ControlIn",     "InvalidProperty",
                           "CancelBlock",    "StatusCode",    "UIActive",
                           "YMin",           "YMax",          "LowAlarm",
                           "HighAlarm",      "YIndex",        "HorizontalSpacing",
                           "HistoryMode",    "Data",          "Cursors",
                           "ShowHelp",       "QuickHelp",     "ShowPropertyPages",
                           "PropertyValid",  "AlarmClear",    "LowAlarmState",
                           "HighAlarmState", "OrvaneInfo"};
    const InterfaceInfo& table = CStripChartCtrl::stripChartInterface();
    for (DispId id = 1; id <= 32; ++id) {
        const MemberInfo* m = table.find(id);
        // Ends the test on a gap in the ids before m is dereferenced.
        ASSERT_NE(m, nullptr) << id;
        EXPECT_EQ(m->name, names[id - 1]);
    }
}

} // namespace
} // namespace korvex::testing
