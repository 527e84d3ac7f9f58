#pragma once
// CPointer: one indicator (needle, bar, thumb) showing a value on a scale. Appearance changes
// notify the owner with kPointerAppearanceChanged, a changed Value with kPointerValueChanged.
// Value is not clamped to the scale; the controls clamp when they draw or move the pointer.
//
// Float writes: an infinite Value is stored and shows pegged at the scale end (the controls
// clamp), so the caller reads back what the pointer shows beyond; a NaN is refused with
// message 125 and changes nothing.

#include "core/gfx/color.h"
#include "objects/owned_object.h"
#include "objects/value_text.h"

#include <cstdint>
#include <string>

namespace korvex::persist {
class PropertyExchange;
}

namespace korvex::objects {

enum PointerStyle : std::int16_t {
    kPointerThin = 0,
    kPointerShort = 1,
    kPointerLong = 2,
    kPointerFillToMin = 3,
    kPointerFillToMax = 4,
    kPointerPointed = 5,
    kPointerRectangle = 6,
};

enum PointerMovement : std::int16_t {
    kMoveContinuous = 0,
    kMoveOnlyAtTicks = 1,
    kMoveAtEndOfMovement = 2,
};

class CPointer : public OwnedObject, public PointerValueSource {
public:
    // The first pointer of a control is visible and shows its value by default; the others
    // are hidden.
    explicit CPointer(ObjectOwner* owner = nullptr, bool firstPointer = true);

    const automation::InterfaceInfo& interfaceInfo() const override;
    static const automation::InterfaceInfo& pointerInterface();

    std::int16_t style() const { return style_; }
    // The C remainder of division by 7 is stored (9 gives 2, -1 stays -1).
    void setStyle(std::int16_t style);
    gfx::OleColor color() const { return color_; }
    void setColor(gfx::OleColor color);
    std::int16_t movement() const { return movement_; }
    // value & 3 is stored.
    void setMovement(std::int16_t movement);
    std::int16_t visible() const { return visible_; }
    // value & 1 is stored.
    void setVisible(std::int16_t visible);
    float value() const { return value_; }
    // Stored and notified only when it differs from the current value; a NaN is refused (125).
    void setValue(float value);
    // For owners placing their pointers themselves (loading, design-time spreading): stores a
    // finite value without notifying.
    void setValueQuietly(float value);
    bool showValue() const { return showValue_; }
    void setShowValue(bool show);

    // The pointer value line: visible pointers with ShowValue contribute their value.
    bool contributesValue() const override { return visible_ != 0 && showValue_; }
    float pointerValue() const override { return value_; }
    gfx::OleColor pointerColor() const override { return color_; }

    // Stored form under the prefix (Value is not stored).
    void exchange(persist::PropertyExchange& px, const std::string& prefix);

private:
    bool firstPointer_;
    std::int16_t style_ = kPointerLong;
    std::int16_t movement_ = kMoveContinuous;
    std::int16_t visible_;
    gfx::OleColor color_ = 0x0000FF;
    float value_ = 0.0f;
    bool showValue_;
};

} // namespace korvex::objects
