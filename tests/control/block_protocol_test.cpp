/*
 * Drives a test block the way a host does and checks when a write to an input makes it run and
 * which events it fires. Host calls mark input slots invalid or valid through indexed properties,
 * and input writes go in by name. The run counter and the event log then show the outcome. An
 * input write runs the block only once it is in wired mode and no slot is still invalid.
 */
#include "test_controls.h"

#include "core/host/headless_container.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using Events = std::vector<std::string>;

class BlockProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink is connected after siting, so the log holds nothing fired while the site is
        // set.
        site = container.createSite("Test1");
        control->setSite(site);
        control->events().connect(log.sink());
    }
    void put(const char* name, Variant v) { control->put(name, std::move(v)); }
    // Leaves the block in wired mode with slot 1 valid and nothing run. The two puts fire
    // InvalidateGroup(0) and ValidateGroup(0), so the log is cleared for tests that compare it
    // whole.
    void wire() {
        // The host marks the input as wired, then as valid again (a fresh diagram).
        control->put("InvalidProperty", 1);
        control->put("PropertyValid", 1, true);
        log.clear();
    }

    // Members are destroyed in reverse order, so the container outlives the site and the control.
    host::HeadlessContainer container;
    std::shared_ptr<host::Site> site;
    Ref<TestBlock> control = makeRef<TestBlock>();
    EventLog log;
};

TEST_F(BlockProtocolTest, UnwiredInputWriteRunsNothing) {
    put("Level", 5);
    EXPECT_EQ(control->level(), 5);
    EXPECT_EQ(control->runs, 0);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(BlockProtocolTest, InvalidatedSlotThenWriteRunsOnceInOrder) {
    control->put("InvalidProperty", 1);
    EXPECT_FALSE(control->get("PropertyValid", 1).boolean());
    EXPECT_EQ(log.events, (Events{"InvalidateGroup(0)"}));
    log.clear();

    put("Level", 2);
    EXPECT_EQ(control->runs, 1);
    EXPECT_EQ(log.events, (Events{"RunBlock", "ErrorOut", "DataReady(0)", "ControlOut"}));
    EXPECT_TRUE(control->get("PropertyValid", 1).boolean());
}

TEST_F(BlockProtocolTest, WiredControlInGatesEveryRun) {
    control->put("InvalidProperty", 3); // ControlIn is wired
    EXPECT_TRUE(control->get("OrvaneInfo", 5).boolean());
    log.clear();

    put("Level", 1);
    EXPECT_EQ(control->runs, 0) << "slot 1 waits for ControlIn";
    // Writing Level made slot 1 valid again, so ControlIn was the last slot missing and its
    // arrival starts the run.
    put("ControlIn", true);
    EXPECT_EQ(control->runs, 1);
    EXPECT_FALSE(control->get("PropertyValid", 3).boolean())
        << "the next run needs a new ControlIn";
    put("Level", 2);
    EXPECT_EQ(control->runs, 1);
    // The text converts to a boolean and counts as a new ControlIn. Level was written before it,
    // so the second run follows at once.
    put("ControlIn", "True");
    EXPECT_EQ(control->runs, 2);
}

TEST_F(BlockProtocolTest, ValidationWithoutChangeFiresValidateGroupOnly) {
    wire();
    control->put("PropertyValid", 1, true);
    EXPECT_EQ(control->runs, 0);
    EXPECT_EQ(log.events, (Events{"ValidateGroup(0)"}));
}

TEST_F(BlockProtocolTest, PropertyValidZeroRunsWhenAllSlotsValid) {
    wire();
    // Index 0 addresses the block as a whole: true asks for a run even though no input changed,
    // false fires InvalidateGroup(0).
    control->put("PropertyValid", 0, true);
    EXPECT_EQ(control->runs, 1);
    control->put("PropertyValid", 0, false);
    EXPECT_EQ(log.events.back(), "InvalidateGroup(0)");

    control->put("InvalidProperty", 1);
    control->put("PropertyValid", 0, true);
    EXPECT_EQ(control->runs, 1) << "an invalid slot blocks the run";
}

TEST_F(BlockProtocolTest, CancelFromRunBlockEndsWithValidateGroupZero) {
    wire();
    log.onEvent = [&](DispId id, std::span<Variant>) {
        // Id 1 is RunBlock, the first event of a run, so the cancel arrives before the run is
        // counted or any output event fires.
        if (id == 1) control->put("CancelBlock", true);
    };
    put("Level", 3);
    EXPECT_EQ(log.events, (Events{"RunBlock", "ValidateGroup(0)"}));
    EXPECT_EQ(control->runs, 0);
    EXPECT_EQ(control->cancelled, 1);
}

TEST_F(BlockProtocolTest, InputWrittenDuringRunDoesNotNest) {
    wire();
    int nested = 0;
    log.onEvent = [&](DispId id, std::span<Variant>) {
        // The counter goes up only for RunBlock, so just the first one writes Level, and a nested
        // run would not trigger another.
        if (id == 1 && nested++ == 0) control->put("Level", 9);
    };
    put("Level", 3);
    EXPECT_EQ(control->runs, 1);
    EXPECT_EQ(control->level(), 9) << "the input is stored";
    EXPECT_FALSE(control->block().running());
    EXPECT_FALSE(control->block().inputChanged()) << "cleared when the outer run ended";
}

TEST_F(BlockProtocolTest, OrvaneInfoAnswers) {
    struct Case {
        Variant index;
        Variant expected;
    };
    const std::vector<Case> cases = {
        {1, Variant(std::int32_t{2025})},
        {2, Variant(std::int32_t{1830})},
        {"1", Variant(std::int32_t{2025})},
        {3, Variant(false)},
        {4, Variant(false)},
        {5, Variant(false)},
        {6, Variant(false)},
        {7, Variant()},
        {"abc", Variant()},
        {Variant(), Variant()},
    };
    // The text "1" is converted to an index, while an unknown, unconvertible or empty index gives
    // an empty value.
    for (const Case& c : cases)
        EXPECT_EQ(control->get("OrvaneInfo", c.index), c.expected) << c.index.debugString();
}

TEST_F(BlockProtocolTest, OrvaneInfoSixWiresWithoutInvalidProperty) {
    // Index 6 switches wired mode on without invalidating a slot, so the next input write runs at
    // once.
    control->put("OrvaneInfo", 6, true);
    EXPECT_TRUE(control->get("OrvaneInfo", 6).boolean());
    put("Level", 4);
    EXPECT_EQ(control->runs, 1);

    control->put("OrvaneInfo", 6, false);
    put("Level", 5);
    EXPECT_EQ(control->runs, 1) << "unwired again";
    control->put("OrvaneInfo", 6, "not a boolean");
    EXPECT_FALSE(control->block().wiredMode());
}

TEST_F(BlockProtocolTest, DesignModeNeverRunsButStillInvalidates) {
    container.setUserMode(false);
    control->put("InvalidProperty", 1);
    EXPECT_EQ(log.events, (Events{"InvalidateGroup(0)"}));
    put("Level", 1);
    control->put("PropertyValid", 0, true);
    control->put("PropertyValid", 1, true);
    EXPECT_EQ(control->runs, 0);
    // The log still holds the one event from InvalidProperty, so neither the write nor the two
    // validations added any.
    EXPECT_EQ(log.events, (Events{"InvalidateGroup(0)"})) << "no ValidateGroup(0) at design time";
}

TEST_F(BlockProtocolTest, IgnoredInputs) {
    put("ControlIn", "maybe");
    EXPECT_TRUE(control->get("ControlIn").boolean()) << "an unconvertible ControlIn is ignored";
    EXPECT_EQ(control->get("ControlIn").vt(), VT_BOOL);

    // An index without a slot still turns wired mode on, but fires no event.
    control->put("InvalidProperty", 42); // no slot
    EXPECT_TRUE(control->block().wiredMode());
    EXPECT_TRUE(log.events.empty());
    EXPECT_TRUE(control->get("PropertyValid", 42).boolean());
    // Wired mode is on and no slot is invalid here, so a real input would run the block.
    put("Extra", 1); // not an input: no run
    EXPECT_EQ(control->runs, 0);
}

TEST_F(BlockProtocolTest, UIActiveIsAlwaysTrue) {
    EXPECT_TRUE(control->uiActive());
}

} // namespace
} // namespace korvex::testing
