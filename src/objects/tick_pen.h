#pragma once
// The pen both tick objects draw with: PenStyle (0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot; other values are ignored), PenWidth and PenColor. Each accepted change tells
// the owner with the tick object's own command.

#include "core/gfx/color.h"
#include "objects/owned_object.h"

#include <cstdint>

namespace korvex::objects {

inline constexpr std::int16_t kLastTickPenStyle = 4;

constexpr bool isTickPenStyle(std::int16_t style) {
    return style >= 0 && style <= kLastTickPenStyle;
}

class TickPen : public OwnedObject {
public:
    std::int16_t penStyle() const { return penStyle_; }
    // 0..4 is stored; any other value is ignored silently.
    void setPenStyle(std::int16_t style) {
        if (!isTickPenStyle(style)) return;
        penStyle_ = style;
        notifyOwner(changed_);
    }
    std::int16_t penWidth() const { return penWidth_; }
    void setPenWidth(std::int16_t width) {
        penWidth_ = width;
        notifyOwner(changed_);
    }
    gfx::OleColor penColor() const { return penColor_; }
    void setPenColor(gfx::OleColor color) {
        penColor_ = color;
        notifyOwner(changed_);
    }

protected:
    TickPen(ObjectOwner* owner, OwnerCommand changed, gfx::OleColor defaultColor)
        : OwnedObject(owner), penColor_(defaultColor), changed_(changed) {}

    std::int16_t penStyle_ = 0;
    std::int16_t penWidth_ = 1;
    gfx::OleColor penColor_;

private:
    OwnerCommand changed_;
};

} // namespace korvex::objects
