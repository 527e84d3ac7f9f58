#pragma once
// Numbers of the messages (string resources) the scale and indicator objects report to their
// owner with command 0 when they refuse a write.

namespace korvex::objects {

enum ObjectMessage : int {
    kMessageAccepted = 0,
    kMessageScaleLimits = 104, // MinValue <= LowAlarmValue <= HighAlarmValue <= MaxValue
    kMessageEqualAngles = 105, // MinAngle cannot be equal to MaxAngle
    kMessageTickCount = 106,   // negative NumOfTicks
    kMessageTickIndex = 107,   // SetLabel index outside 0..NumOfTicks + 1
    kMessageLogRange = 109,    // non-positive end of a logarithmic scale
    kMessageAlarmOption = 124, // AlarmOptions outside 0..2
    kMessagePointerValue = 125, // a pointer Value that is no number
};

} // namespace korvex::objects
