/*
 * Turns a run of values into alarm events by comparing each value with two limits and with two
 * side states that persist between calls. evaluate() picks the firing rule from the options, and
 * its outcome tells the control which groups are left to validate. clear() rearms both sides under
 * option 2.
 */
#include "objects/alarm_model.h"

namespace korvex::objects {

std::vector<int> AlarmOutcome::groupsToValidate() const {
    std::vector<int> groups;
    if (!lowFired) groups.push_back(kLowAlarmGroup);
    if (!highFired) groups.push_back(kHighAlarmGroup);
    return groups;
}

namespace {

// Mode 1 for one side: fires when the side's state flips.
bool followTransition(bool inAlarm, bool& state) {
    if (inAlarm == state) return false;
    state = inAlarm;
    return true;
}

// Mode 2 for one side: fires only when the side enters its alarm.
bool latchFirstTransition(bool inAlarm, bool& state) {
    if (!inAlarm || state) return false;
    state = true;
    return true;
}

} // namespace

AlarmOutcome AlarmModel::evaluate(std::span<const float> values, const AlarmLimits& limits) {
    AlarmOutcome outcome;
    // Marks the side as well as queuing the event, so that groupsToValidate() leaves its group
    // out.
    auto fire = [&outcome](AlarmEvent event) {
        outcome.events.push_back(event);
        (event == AlarmEvent::LowAlarmExceeded ? outcome.lowFired : outcome.highFired) = true;
    };
    for (const float x : values) {
        const bool low = x < limits.lowAlarm;
        const bool high = x > limits.highAlarm;
        bool fireLow = false;
        bool fireHigh = false;
        switch (limits.options) {
        case kAlarmEachUpdate:
            lowState_ = low;
            highState_ = high;
            fireLow = fireHigh = true;
            break;
        case kAlarmEachTransition:
            // With limits 0 and 1 and both states false, the values 2, 3, 0.5 fire high at 2 and
            // again at 0.5, where the state flips back.
            fireLow = followTransition(low, lowState_);
            fireHigh = followTransition(high, highState_);
            break;
        case kAlarmFirstTransition:
            // Here 2, 0.5, 2 fires high once, because the state stays true when the value returns
            // to normal.
            fireLow = latchFirstTransition(low, lowState_);
            fireHigh = latchFirstTransition(high, highState_);
            break;
        default: // the scales accept only 0..2
            break;
        }
        if (fireLow) fire(AlarmEvent::LowAlarmExceeded);
        if (fireHigh) fire(AlarmEvent::HighAlarmExceeded);
    }
    return outcome;
}

std::vector<AlarmEvent> AlarmModel::clear(int options) {
    if (options != kAlarmFirstTransition) return {};
    lowState_ = false;
    highState_ = false;
    return {AlarmEvent::LowAlarmExceeded, AlarmEvent::HighAlarmExceeded};
}

} // namespace korvex::objects
