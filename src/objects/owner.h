#pragma once
// The owner-notification contract of the scale and indicator objects: after each accepted
// write an object tells its owner which kind of change happened; a rejected write is reported
// with command 0 and the number of the message the owner is to raise.

namespace korvex::automation {
class Dispatch;
}

namespace korvex::objects {

struct LinearScaleState;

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

    // Asked by a linear scale (or by an axis for its scale) before it stores a change that its
    // own rules accepted: `proposed` is the state it would store. An owner with rules of its own
    // may correct `proposed` (the scale then stores the corrected state) or refuse the write by
    // returning the number of the message to report; the scale then stores nothing, so a
    // refused write never leaves a changed scale behind. 0 lets the change through.
    virtual int reviewScaleChange(automation::Dispatch* /*source*/, LinearScaleState& /*proposed*/) {
        return 0;
    }
};

} // namespace korvex::objects
