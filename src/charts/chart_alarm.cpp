/*
 * Turns the hits of a trace pass and the stored states into a list of events, which the chart
 * fires afterwards.
 */
#include "charts/chart_alarm.h"

#include "objects/alarm_model.h"

namespace korvex::charts {

using enum ChartAlarmEvent;

std::vector<ChartAlarmEvent> ChartAlarm::evaluate(std::int32_t alarmOptions) {
    std::vector<ChartAlarmEvent> events;
    bool lowFired = false;
    bool highFired = false;
    switch (alarmOptions) {
    case objects::kAlarmEachUpdate:
        // Both events are returned whether or not anything was hit, and the valid events below are
        // skipped.
        lowState_ = lowHit_;
        highState_ = highHit_;
        return {kHighAlarmExceeded, kLowAlarmExceeded};
    case objects::kAlarmEachTransition:
        // Fires on leaving the alarm range as well as on entering it.
        if (lowHit_ != lowState_) {
            lowState_ = lowHit_;
            events.push_back(kLowAlarmExceeded);
            lowFired = true;
        }
        if (highHit_ != highState_) {
            highState_ = highHit_;
            events.push_back(kHighAlarmExceeded);
            highFired = true;
        }
        break;
    case objects::kAlarmFirstTransition:
        // The state latches: further hits fire nothing until clear or a state write resets it.
        if (!lowState_ && lowHit_) {
            lowState_ = true;
            events.push_back(kLowAlarmExceeded);
            lowFired = true;
        }
        if (!highState_ && highHit_) {
            highState_ = true;
            events.push_back(kHighAlarmExceeded);
            highFired = true;
        }
        break;
    default:
        break;
    }
    // A side that did not fire reports valid, even if its hit is still set.
    if (!lowFired) events.push_back(kLowValid);
    if (!highFired) events.push_back(kHighValid);
    return events;
}

std::vector<ChartAlarmEvent> ChartAlarm::clear(std::int32_t alarmOptions) {
    if (alarmOptions != objects::kAlarmFirstTransition) return {};
    lowState_ = highState_ = false;
    return {kLowAlarmExceeded, kHighAlarmExceeded};
}

} // namespace korvex::charts
