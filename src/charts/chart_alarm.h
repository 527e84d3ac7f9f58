#pragma once
// The alarm evaluation of the charts: during an armed trace pass each examined raw Y value is
// compared with the alarm values (strictly below the low one sets the low hit, strictly above
// the high one the high hit); after the pass the hits and the stored states give the events to
// fire, by the AlarmOptions of Y axis 0.

#include <cstdint>
#include <vector>

namespace korvex::charts {

enum class ChartAlarmEvent {
    kLowAlarmExceeded,  // LowAlarmExceeded(0)
    kHighAlarmExceeded, // HighAlarmExceeded(0)
    kLowValid,          // ValidateGroup(4)
    kHighValid,         // ValidateGroup(5)
};

class ChartAlarm {
public:
    bool armed() const { return armed_; }
    void arm() { armed_ = true; }
    void disarm() { armed_ = false; }

    void clearHits() { lowHit_ = highHit_ = false; }
    void examine(float value, float lowAlarm, float highAlarm) {
        if (value < lowAlarm) lowHit_ = true;
        if (value > highAlarm) highHit_ = true;
    }
    bool lowHit() const { return lowHit_; }
    bool highHit() const { return highHit_; }

    bool lowState() const { return lowState_; }
    bool highState() const { return highState_; }
    // LowAlarmState / HighAlarmState writes store only.
    void setLowState(bool state) { lowState_ = state; }
    void setHighState(bool state) { highState_ = state; }

    // After an examining pass: updates the states and returns the events in firing order.
    std::vector<ChartAlarmEvent> evaluate(std::int32_t alarmOptions);
    // AlarmClear: with options 2 both states clear and both events fire; otherwise nothing.
    std::vector<ChartAlarmEvent> clear(std::int32_t alarmOptions);

private:
    bool armed_ = false;
    bool lowHit_ = false;
    bool highHit_ = false;
    bool lowState_ = false;
    bool highState_ = false;
};

} // namespace korvex::charts
