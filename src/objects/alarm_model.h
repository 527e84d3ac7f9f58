#pragma once
// The alarm model shared by every control with alarm limits (BarMeter, AnalogMeter, DVM and the
// charts). The control keeps one AlarmModel, feeds it the values of a block run (pointer 0
// first) and then fires the events it returns, in order, followed by ValidateGroup for the
// groups it names. "Low" means x < LowAlarmValue, "high" x > HighAlarmValue (strict).
//
// AlarmOptions:
//   0  both states follow each value; LowAlarmExceeded then HighAlarmExceeded fire per value;
//   1  an event fires on each transition into or out of its alarm;
//   2  an event fires on the first transition into its alarm; only AlarmClear resets the state.

#include <span>
#include <vector>

namespace korvex::objects {

enum class AlarmEvent { LowAlarmExceeded, HighAlarmExceeded };

enum AlarmOption : int {
    kAlarmEachUpdate = 0,
    kAlarmEachTransition = 1,
    kAlarmFirstTransition = 2,
};

// Output groups of the block protocol that carry the two alarm outputs.
inline constexpr int kLowAlarmGroup = 4;
inline constexpr int kHighAlarmGroup = 5;

struct AlarmLimits {
    float lowAlarm = 0.0f;
    float highAlarm = 1.0f;
    int options = kAlarmEachTransition;
};

struct AlarmOutcome {
    std::vector<AlarmEvent> events; // in firing order; every event carries nGroup 0
    bool lowFired = false;
    bool highFired = false;

    // The groups to validate after the events: 4 when no low event fired, then 5 when no high
    // event fired.
    std::vector<int> groupsToValidate() const;
};

class AlarmModel {
public:
    bool lowState() const { return lowState_; }
    bool highState() const { return highState_; }
    // The states as written by a client (LowAlarmState / HighAlarmState puts): nothing fires.
    void setLowState(bool state) { lowState_ = state; }
    void setHighState(bool state) { highState_ = state; }

    // One block run over the values in use; the states are shared by all of them.
    AlarmOutcome evaluate(std::span<const float> values, const AlarmLimits& limits);
    AlarmOutcome evaluate(float value, const AlarmLimits& limits) {
        return evaluate(std::span<const float>(&value, 1), limits);
    }

    // AlarmClear: with option 2 both states become false and both events fire (low first);
    // with any other option nothing happens.
    std::vector<AlarmEvent> clear(int options);

private:
    bool lowState_ = false;
    bool highState_ = false;
};

} // namespace korvex::objects
