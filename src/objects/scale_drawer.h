#pragma once
// CScaleDrawer: what the linear and the circular scale renderers share. A gauge control
// inherits a renderer as its second base and binds its own major ticks, minor ticks and up to
// four pointers to it; the renderer lays the drawing area out into an indicator rectangle and
// a one-line value rectangle below it, and draws the pointer value line there.
//
// The renderer draws into the control's off-screen bitmap; every pen, brush, font and clip it
// selects is restored before it returns.

#include "core/gfx/color.h"
#include "core/gfx/font.h"
#include "core/gfx/geometry.h"

#include <array>
#include <string>
#include <vector>

namespace korvex::gfx {
class Surface;
}

namespace korvex::objects {

class CMajorTick;
class CMinorTick;
class CPointer;

class CScaleDrawer {
public:
    static constexpr int kPointerSlots = 4;

    virtual ~CScaleDrawer() = default;

    // Lays `rc` out and draws the scale; the control draws its indicator afterwards.
    virtual void drawScale(gfx::Surface& surface, const gfx::Rect& rc) = 0;
    // The pointer value line into `rect`, cleared with `background` first.
    virtual void drawPointerValues(gfx::Surface& surface, const gfx::Rect& rect,
                                   gfx::OleColor background);

    // The area of the indicator (also where the focus rectangle goes) and of the value line
    // (empty when no pointer shows its value), from the last layout.
    const gfx::Rect& indicatorRect() const { return indicatorRect_; }
    const gfx::Rect& valueRect() const { return valueRect_; }
    // Whether the last layout succeeded (set by the circular renderer).
    bool layoutValid() const { return layoutValid_; }
    // Absolute LOGFONT height of the major ticks' label font at the last layout.
    int fontHeight() const { return fontHeight_; }

    // The slots of the visible pointers in drawing order: largest value (clamped to
    // [minValue, maxValue]) first, the higher slot first among equal values, so that every
    // smaller bar or needle is drawn over the larger ones.
    std::vector<int> pointerDrawingOrder(float minValue, float maxValue) const;

protected:
    CScaleDrawer() = default;
    CScaleDrawer(const CScaleDrawer&) = delete;
    CScaleDrawer& operator=(const CScaleDrawer&) = delete;

    void bindTicks(CMajorTick* majorTicks, CMinorTick* minorTicks) {
        boundMajor_ = majorTicks;
        boundMinor_ = minorTicks;
    }
    void bindPointer(int slot, CPointer* pointer) {
        boundPointers_.at(static_cast<std::size_t>(slot)) = pointer;
    }

    CMajorTick& boundMajorTicks() const { return *boundMajor_; }
    CMinorTick& boundMinorTicks() const { return *boundMinor_; }
    CPointer* pointerSlot(int slot) const { return boundPointers_[static_cast<std::size_t>(slot)]; }

    // The major ticks' label font; fontHeight() := its absolute LOGFONT height.
    gfx::FontPtr selectLabelFont();
    // Layout steps shared by both renderers: the value rectangle (one text line at the bottom
    // of rc when a visible pointer shows its value) and the indicator rectangle (rc above it,
    // grown by 2 pixels on every side). Returns whether the value line is shown.
    bool layOutValueAndIndicator(const gfx::Rect& rc);
    // The text of major tick `index` showing `value`: its custom label, else the value text.
    std::string tickLabel(int index, double value) const;
    // Text width as DrawText with DT_CALCRECT and `flags` measures it from (0, 0, 1, 1).
    static int measureText(gfx::Surface& surface, const std::string& text, unsigned flags);

    gfx::Rect indicatorRect_;
    gfx::Rect valueRect_;
    bool layoutValid_ = false;
    int fontHeight_ = 0;

private:
    CMajorTick* boundMajor_ = nullptr;
    CMinorTick* boundMinor_ = nullptr;
    std::array<CPointer*, kPointerSlots> boundPointers_{};
};

// A zone, label or tick colour that the renderers use directly as an RGB value, without
// translating a system-colour reference.
constexpr gfx::Color directRgb(gfx::OleColor color) {
    return color & 0x00FFFFFFu;
}

} // namespace korvex::objects
