/*
 * Checks when AlarmModel fires its low and high events, which groups it asks to validate, and how
 * its two states change. The model remembers the states between runs, so most expectations depend
 * on the order of the values fed in. A group is validated when its own alarm did not fire in that
 * run: 4 belongs to the low alarm and 5 to the high one.
 */
#include "objects/alarm_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace korvex::objects {
namespace {

// One block run per value; each run is written as its events ("L", "H") followed by the
// groups it validates ("4", "5"), e.g. "L5".
std::vector<std::string> runEach(AlarmModel& model, std::vector<float> values, AlarmLimits limits) {
    // The caller's model is used throughout, so a second call goes on from the states the first
    // one left.
    std::vector<std::string> runs;
    for (float v : values) {
        const auto outcome = model.evaluate(v, limits);
        std::string run;
        for (auto e : outcome.events)
            run += e == AlarmEvent::LowAlarmExceeded ? "L" : "H";
        // A run without events therefore reads "45", and one where both alarms fire reads "LH"
        // with no group.
        for (int g : outcome.groupsToValidate())
            run += std::to_string(g);
        runs.push_back(run);
    }
    return runs;
}

using Runs = std::vector<std::string>;

TEST(AlarmModel, EachUpdateFiresBothEventsWhateverTheStates) {
    AlarmModel model;
    const AlarmLimits limits{0.0f, 10.0f, kAlarmEachUpdate};
    EXPECT_EQ(runEach(model, {0.0f}, limits), Runs{"LH"});
    EXPECT_FALSE(model.lowState()); // exactly at the limit is not in alarm
    EXPECT_EQ(runEach(model, {-1.0f}, limits), Runs{"LH"});
    EXPECT_TRUE(model.lowState());
    EXPECT_FALSE(model.highState());
    EXPECT_EQ(runEach(model, {11.0f}, limits), Runs{"LH"});
    EXPECT_FALSE(model.lowState());
    EXPECT_TRUE(model.highState());
}

TEST(AlarmModel, EachTransitionFiresOnEnteringAndLeaving) {
    AlarmModel model;
    const AlarmLimits limits{0.0f, 10.0f, kAlarmEachTransition};
    // 5 is inside the limits, -20 enters the low alarm, -25 stays in it and so fires nothing, and
    // 5 leaves it, which fires again.
    EXPECT_EQ(runEach(model, {5.0f, -20.0f, -25.0f, 5.0f}, limits), (Runs{"45", "L5", "45", "L5"}));
    // 10 is exactly at the limit and already counts as leaving the high alarm. The step from -1 to
    // 20 leaves the low alarm and enters the high one in a single run, hence "LH".
    EXPECT_EQ(runEach(model, {11.0f, 12.0f, 10.0f, -1.0f, 20.0f}, limits),
              (Runs{"H4", "45", "H4", "L5", "LH"}));
    EXPECT_TRUE(model.highState());
    EXPECT_FALSE(model.lowState());
}

TEST(AlarmModel, FirstTransitionLatchesUntilAlarmClear) {
    AlarmModel model;
    const AlarmLimits limits{0.0f, 10.0f, kAlarmFirstTransition};
    // Unlike the mode above, going back to 5 fires nothing and the low state stays set.
    EXPECT_EQ(runEach(model, {5.0f, -20.0f, -25.0f, 5.0f}, limits), (Runs{"45", "L5", "45", "45"}));
    EXPECT_TRUE(model.lowState());

    // Both events are returned although only the low state was set.
    EXPECT_EQ(model.clear(kAlarmFirstTransition),
              (std::vector{AlarmEvent::LowAlarmExceeded, AlarmEvent::HighAlarmExceeded}));
    EXPECT_FALSE(model.lowState());
    // With the latch cleared, entering the low alarm fires once more.
    EXPECT_EQ(runEach(model, {-1.0f}, limits), Runs{"L5"});
}

TEST(AlarmModel, AlarmClearDoesNothingOutsideFirstTransitionMode) {
    for (int options : {kAlarmEachUpdate, kAlarmEachTransition}) {
        AlarmModel model;
        model.setLowState(true);
        model.setHighState(true);
        EXPECT_TRUE(model.clear(options).empty());
        EXPECT_TRUE(model.lowState());
        EXPECT_TRUE(model.highState());
    }
}

TEST(AlarmModel, PointersShareTheStatesWithinOneRun) {
    AlarmModel model;
    const float values[] = {-5.0f, 5.0f}; // pointer 0 enters the low alarm, pointer 1 leaves it
    // Pointer 1 is compared with the state pointer 0 has just set, so the low event fires twice in
    // one run and the state ends clear. The high alarm never fires, which leaves only its group to
    // validate.
    const auto outcome = model.evaluate(values, {0.0f, 10.0f, kAlarmEachTransition});
    EXPECT_EQ(outcome.events,
              (std::vector{AlarmEvent::LowAlarmExceeded, AlarmEvent::LowAlarmExceeded}));
    EXPECT_TRUE(outcome.lowFired);
    EXPECT_FALSE(outcome.highFired);
    EXPECT_EQ(outcome.groupsToValidate(), std::vector{kHighAlarmGroup});
    EXPECT_FALSE(model.lowState());
}

TEST(AlarmModel, StatesWrittenByAClientAreTheStartingPoint) {
    AlarmModel model;
    model.setHighState(true);
    // In mode 1 a value inside the limits now leaves the high alarm.
    EXPECT_EQ(runEach(model, {5.0f}, {0.0f, 10.0f, kAlarmEachTransition}), Runs{"H4"});
}

TEST(AlarmModel, NanIsInNeitherAlarm) {
    AlarmModel model;
    model.setLowState(true);
    // NaN compares false with both limits, so it counts as leaving the low alarm that was set
    // beforehand, and leaving fires in this mode.
    EXPECT_EQ(runEach(model, {std::nanf("")}, {0.0f, 10.0f, kAlarmEachTransition}), Runs{"L5"});
    EXPECT_FALSE(model.lowState());
}

TEST(AlarmModel, NoValuesValidateBothGroups) {
    AlarmModel model;
    // With no value nothing can fire, so neither group is held back.
    const auto outcome = model.evaluate(std::span<const float>{}, {});
    EXPECT_TRUE(outcome.events.empty());
    EXPECT_EQ(outcome.groupsToValidate(), (std::vector{kLowAlarmGroup, kHighAlarmGroup}));
}

} // namespace
} // namespace korvex::objects
