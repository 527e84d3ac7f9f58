#pragma once
// The module's string resources: message texts, user-type names and property-browser texts,
// looked up by their resource numbers.

#include <optional>
#include <string_view>

namespace korvex::resources {

// Message numbers of the error texts raised by the controls.
enum MessageId : unsigned {
    kMsgLedStyle = 100,
    kMsgBorderStyle = 101,
    kMsgCaptionPosition = 102,
    kMsgToggleStyle = 103,
    kMsgScaleLimits = 104,
    kMsgAngles = 105,
    kMsgTickCount = 106,
    kMsgMajorTickIndex = 107,
    kMsgPointerIndex = 108,
    kMsgLogScale = 109,
    kMsgResolution = 110,
    kMsgDvmAlarms = 111,
    kMsgYAxisIndex = 112,
    kMsgPlotIndex = 113,
    kMsgMemory = 114,
    kMsgXSpacing = 115,
    kMsgFirCutoff = 116,
    kMsgFirCoefficients = 117,
    kMsgTypeLibRegister = 118,
    kMsgTypeLibUnregister = 119,
    kMsgClassRegister = 120,
    kMsgClassUnregister = 121,
    kMsgYIndex = 123,
    kMsgAlarmOption = 124,
    kMsgPointerValue = 125,
    kMsgInputFormat = 219,
};

// Other string resources.
enum StringId : unsigned {
    kStrLedUserType = 1,
    kStrBaseControl = 13,
    kStrBorderStyleNone = 50, // "0 - None" .. 54 "4 - Three D": 50 + BorderStyle
    kStrLedRound = 60,        // 60 + Led Style
    kStrLedRectangle = 61,
};

// The text of string resource `id`, or nothing when the table has no such entry.
std::optional<std::string_view> findString(unsigned id);

// The text of string resource `id`; an empty text when the table has none.
std::string_view loadString(unsigned id);

} // namespace korvex::resources
