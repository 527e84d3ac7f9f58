#pragma once
// The owner-notification contract of the scale and indicator objects: after each accepted
// write an object tells its owner which kind of change happened; a rejected write is reported
// with command 0 and the number of the message the owner is to raise.

namespace korvex::automation {
class Dispatch;
}

namespace korvex::objects {

enum OwnerCommand : unsigned {
    kCommandRejected = 0,         // code = message number (string resource) to report
    kLabelChanged = 256,          // CLabel
    kScaleChanged = 257,          // linear or circular scale
    kPointerAppearanceChanged = 258,
    kMinorTicksChanged = 259,
    kMajorTicksChanged = 260,
    kPointerValueChanged = 261,
    // 262-264 belong to the chart objects (axes, plots).
};

class ObjectOwner {
public:
    virtual ~ObjectOwner() = default;
    // Returns true when the owner handled the command.
    virtual bool onCmdMsg(unsigned commandId, int code, automation::Dispatch* source) = 0;
};

} // namespace korvex::objects
