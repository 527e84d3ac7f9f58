/*
 * Exercises the slider control through its properties, events and stored form, without painting it
 * in a window. A value enters either by moving the thumb directly, or by writing ValueIn, which
 * starts a block run once the control is wired. A normal run fires RunBlock, moves the thumb with
 * SliderMove and then reports its outputs; a disabled or cancelled one ends in ValidateGroup(0).
 * The tests compare the fixture's event log, so many clear it just before the step of interest.
 * The container's user mode decides where loading or a scale change puts the thumb.
 */
#include "gauges/slider.h"
#include "input_gauge_fixture.h"

#include "core/persist/property_bag.h"
#include "core/registry/class_table.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using gauges::CsliderCtrl;

class SliderTest : public ::testing::Test, protected InputGaugeFixture<CsliderCtrl> {
protected:
    objects::CLinearScale& scale() { return control->linearScaleRef(); }
    objects::CPointer& thumb() { return control->pointer(); }
};

TEST_F(SliderTest, NewSliderHasItsResetValues) {
    EXPECT_EQ(control->extent(), (gfx::Size{53, 164}));
    EXPECT_EQ(scale().minValue(), 0.0f);
    EXPECT_EQ(scale().maxValue(), 10.0f);
    EXPECT_EQ(scale().lowAlarmValue(), 0.0f) << "no alarm zones";
    EXPECT_EQ(scale().highAlarmValue(), 10.0f);
    // Four major ticks make 5 gaps and three minor ticks split a gap into 4, so the range of 10
    // has 20 steps of 0.5, the interval the snapping tests rely on.
    EXPECT_EQ(control->majorTicks().numOfTicks(), 4);
    EXPECT_EQ(control->minorTicks().numOfTicks(), 3);
    EXPECT_EQ(thumb().color(), 0x0000AAu);
    EXPECT_FALSE(thumb().showValue());
    EXPECT_EQ(thumb().visible(), 1);
    // Setting the defaults must not count as a change, or a new control would ask to be saved.
    EXPECT_FALSE(control->isModified());
    const registry::ClassInfo* info = registry::ClassTable::instance().find("KORVEX.sliderCtrl");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->className, "CsliderCtrl");
}

TEST_F(SliderTest, WritingThePointerValueMovesLikeAUserMoveAndFiresSliderMoveOnceSnapped) {
    thumb().setMovement(objects::kMoveOnlyAtTicks);
    events.clear();
    thumb().setValue(3.3f);
    // 3.3 / 0.5 = 6.6 goes to step 7, which is 3.5. Comparing the whole log also proves that the
    // event fires once and carries the snapped value.
    EXPECT_EQ(events, (Events{"SliderMove(3.5)"}));
    EXPECT_EQ(thumb().value(), 3.5f);
    EXPECT_EQ(control->movedValue(), 3.5f);
    events.clear();
    thumb().setValue(3.25f);
    // 3.25 / 0.5 = 6.5 lies halfway, and the lower step 6 wins.
    EXPECT_EQ(thumb().value(), 3.0f) << "an exact half step goes down";
    thumb().setMovement(objects::kMoveContinuous);
    thumb().setValue(42.0f);
    EXPECT_EQ(thumb().value(), 10.0f) << "clamped to the range";
}

TEST_F(SliderTest, LogScaleSnapsAfterClampingToTheRange) {
    // The one true flag makes the scale logarithmic; a result of 0 means the settings were
    // accepted.
    ASSERT_EQ(scale().setAll(0.01f, 1000, 0.01f, 1000, false, true), 0);
    thumb().setMovement(objects::kMoveOnlyAtTicks);
    const struct { float in, out; } cases[] = {{237, 230}, {4.2f, 5}, {0.042f, 0.05f}};
    for (const auto& c : cases) {
        control->moveTo(c.in);
        // The tolerance grows with the expected value because the cases span several decades:
        // 0.00023 at 230, 0.00000005 at 0.05.
        EXPECT_NEAR(thumb().value(), c.out, c.out * 1e-6) << c.in;
    }
    ASSERT_EQ(scale().setAll(1, 1000, 1, 1000, false, true), 0);
    // 0.042 lies below the new minimum. It is raised to 1, which is a tick itself, so snapping
    // leaves it there.
    control->moveTo(0.042f);
    EXPECT_EQ(thumb().value(), 1.0f);
    // Between 1 and 1000 lie the decades 10 and 100, and inside a decade the 8 multiples from 2 to
    // 9.
    EXPECT_EQ(control->majorTicks().numOfTicks(), 2) << "decade ticks on a log scale";
    EXPECT_EQ(control->minorTicks().numOfTicks(), 8);
}

TEST_F(SliderTest, BlockRunMovesToValueInAndOutputsWhatTheHandlerLeft) {
    wire();
    // The handler changes the event's argument in place. The log still shows SliderMove(4), the
    // value as it was fired.
    onMove = [](Variant& v) { v.r4() = 7.0f; };
    control->put("ValueIn", 4.0f);
    EXPECT_EQ(events,
              (Events{"RunBlock", "SliderMove(4)", "ErrorOut(0)", "DataReady(0)", "ControlOut"}));
    EXPECT_EQ(control->valueOut(), 7.0f) << "the handler's value is the output";
    EXPECT_EQ(thumb().value(), 4.0f) << "but not the thumb's position";
    EXPECT_TRUE(control->outputReady());
    // The run has consumed the input, so it no longer counts as new.
    EXPECT_FALSE(control->newInput());
}

TEST_F(SliderTest, OnlyAtTicksHoldsTheOutputWhenAMoveSnapsBackToIt) {
    thumb().setMovement(objects::kMoveOnlyAtTicks);
    wire();
    control->put("ValueIn", 3.3f);
    ASSERT_EQ(control->valueOut(), 3.5f);
    // A key step that lands on the same tick: no DataReady for it.
    control->put("ValueOut", 0.0f);
    events.clear();
    // 3.6 / 0.5 = 7.2 goes to step 7, which is 3.5 again. That is still the output, because
    // writing ValueOut stores nothing.
    control->moveTo(3.6f);
    EXPECT_TRUE(control->holdOutput()) << "3.6 snaps back to the output 3.5";
    // 4.4 / 0.5 = 8.8 goes to step 9, so 4.5 differs from the output and the hold is lifted.
    control->moveTo(4.4f);
    EXPECT_FALSE(control->holdOutput());
}

TEST_F(SliderTest, DisabledOrCancelledRunsOnlyValidateGroupZero) {
    wire();
    control->put("EnabledState", false);
    events.clear();
    control->put("ValueIn", 2.0f);
    // A disabled control does not even fire RunBlock, unlike the cancelled run below.
    EXPECT_EQ(events, (Events{"ValidateGroup(0)"}));
    EXPECT_FALSE(control->enabled());
    // Enabling runs the block as well, with the 2 still waiting in ValueIn. That places the thumb
    // at 2 and fills the log, hence the clear.
    control->put("EnabledState", true);
    events.clear();
    // This extra sink cancels from inside RunBlock, before the run has moved the thumb.
    control->events().connect(makeRef<CallbackSink>([this](DispId id, std::span<Variant>) {
        if (id == CsliderCtrl::kRunBlock) control->setCancelBlock(true);
    }));
    control->put("ValueIn", 3.0f);
    EXPECT_EQ(events, (Events{"RunBlock", "ValidateGroup(0)"}));
    EXPECT_EQ(thumb().value(), 2.0f) << "moved by the EnabledState input's run, not to 3";
}

TEST_F(SliderTest, ValueOutWriteStoresNothingAndNotWiredValueInDoesNotMove) {
    control->put("ValueOut", 5.0f);
    EXPECT_EQ(control->valueOut(), 0.0f);
    // The write is dropped as a value but still marks the control as modified.
    EXPECT_TRUE(control->isModified());
    events.clear();
    control->put("ValueIn", 6.0f);
    EXPECT_TRUE(events.empty()) << "not wired: no run";
    EXPECT_EQ(control->get("ValueIn").r4(), 6.0f);
    // Without a run the value is just remembered, and newInput stays set because nothing has
    // consumed it.
    EXPECT_EQ(control->movedValue(), 6.0f);
    EXPECT_TRUE(control->newInput());
}

TEST_F(SliderTest, DesignModeCentresTheThumbWhenTheScaleChanges) {
    // Design mode has to be on before the maximum changes; the middle of 0 to 20 is 10.
    container.setUserMode(false);
    scale().setMaxValue(20.0f);
    EXPECT_EQ(thumb().value(), 10.0f);
}

TEST_F(SliderTest, StoredFormKeepsValueInAndPlacesTheThumbAfterLoading) {
    control->put("ValueIn", 6.5f);
    thumb().setMovement(objects::kMoveAtEndOfMovement);
    persist::PropertyBag bag;
    control->save(bag);
    EXPECT_TRUE(bag.contains("ValueIn"));
    EXPECT_TRUE(bag.contains("Pointerr")) << "the pointer's Movement under prefix Pointer";
    EXPECT_TRUE(bag.contains("scaleMn"));

    auto loaded = makeRef<CsliderCtrl>();
    // Set before loading, since the placement of the thumb depends on the container's mode.
    loaded->setSite(site);
    loaded->load(bag);
    EXPECT_EQ(loaded->valueIn(), 6.5f);
    EXPECT_EQ(loaded->pointer().value(), 6.5f) << "user mode: the thumb at ValueIn";
    EXPECT_EQ(loaded->valueOut(), 6.5f);
    EXPECT_EQ(loaded->pointer().movement(), objects::kMoveAtEndOfMovement);
    // A loaded ValueIn has not been through a run yet, so it counts as new input.
    EXPECT_TRUE(loaded->newInput());

    // The same bag is loaded again, so the mode alone accounts for the different thumb position.
    container.setUserMode(false);
    auto designed = makeRef<CsliderCtrl>();
    designed->setSite(site);
    designed->load(bag);
    EXPECT_EQ(designed->pointer().value(), 5.0f) << "design mode: the middle of the range";
}

TEST_F(SliderTest, StoredDataOfAnOlderVersionPutsTheThumbAtMinValue) {
    // Version 2 data has no ValueIn: it loads as 0 and the thumb starts at MinValue.
    persist::PropertyBag bag;
    // The high word holds the major version, here 2.
    bag.write(persist::PropertyExchange::kVersionName, persist::StoredValue::version(0x00020000));
    for (const auto& [name, v] :
         {std::pair{"scaleMn", 2.0f}, {"scaleLo", 2.0f}, {"scaleMx", 8.0f}, {"scaleHi", 8.0f}})
        bag.write(name, persist::StoredValue::floatValue(v));
    auto loaded = makeRef<CsliderCtrl>();
    loaded->setSite(site);
    loaded->load(bag);
    EXPECT_EQ(loaded->valueIn(), 0.0f);
    // ValueIn is 0, below this range of 2 to 8. A minimum other than 0 lets the test tell MinValue
    // from a thumb simply left at zero.
    EXPECT_EQ(loaded->pointer().value(), 2.0f);
}

TEST_F(SliderTest, MembersSitAtTheirDispIds) {
    const automation::InterfaceInfo& info = control->interfaceInfo();
    // Automation clients may call members by number without looking up the name, so a changed id
    // would break them.
    const std::pair<DispId, const char*> rows[] = {
        {1, "LinearScale"}, {4, "Pointer"},       {5, "ControlIn"},  {10, "ValueIn"},
        {11, "ValueOut"},   {13, "EnabledState"}, {18, "OrvaneInfo"}};
    for (const auto& [id, name] : rows) {
        const automation::MemberInfo* m = info.find(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->dispid, id) << name;
    }
    // Events are numbered separately from members: 1 is SliderMove here and LinearScale above.
    EXPECT_EQ(control->eventInfo().find(1)->name, "SliderMove");
    EXPECT_EQ(control->eventInfo().find(7)->name, "ValidateGroup");
}

} // namespace
} // namespace korvex::testing
