/*
 * Supplies the layout, ordering and text helpers the scale renderers share. The major ticks must
 * be bound before any label or font call, because boundMajorTicks dereferences its pointer, while
 * an empty pointer slot is allowed. selectLabelFont has to run before layOutValueAndIndicator,
 * which takes the height of the value line from fontHeight_.
 */
#include "objects/scale_drawer.h"

#include "core/gfx/surface.h"
#include "objects/major_tick.h"
#include "objects/pointer.h"
#include "objects/value_text.h"

#include <algorithm>
#include <cstdlib>

namespace korvex::objects {

using namespace gfx;

void CScaleDrawer::drawPointerValues(Surface& surface, const Rect& rect, OleColor background) {
    // Slots without a bound pointer stay null in this array and are passed on that way.
    std::array<const PointerValueSource*, kPointerSlots> sources{};
    for (int i = 0; i < kPointerSlots; ++i)
        sources[static_cast<std::size_t>(i)] = pointerSlot(i);
    drawPointerValueLine(surface, rect, background,
                         Font::create(boundMajorTicks().labelFontDescription()), sources,
                         boundMajorTicks().labelPrecision(), boundMajorTicks().labelUnit());
}

std::vector<int> CScaleDrawer::pointerDrawingOrder(float minValue, float maxValue) const {
    struct Entry {
        float value;
        int slot;
    };
    std::vector<Entry> visible;
    for (int i = 0; i < kPointerSlots; ++i) {
        const CPointer* p = pointerSlot(i);
        if (p == nullptr || p->visible() == 0) continue;
        // Clamping makes values beyond an end tie. On a 0 to 10 scale, slots 0, 1 and 2 holding
        // 12, 15 and 4 count as 10, 10 and 4, giving the order 1, 0, 2.
        visible.push_back({std::clamp(p->value(), minValue, maxValue), i});
    }
    std::sort(visible.begin(), visible.end(), [](const Entry& a, const Entry& b) {
        return a.value != b.value ? a.value > b.value : a.slot > b.slot;
    });
    std::vector<int> order;
    for (const Entry& e : visible)
        order.push_back(e.slot);
    return order;
}

FontPtr CScaleDrawer::selectLabelFont() {
    FontPtr font = Font::create(boundMajorTicks().labelFontDescription());
    // A LOGFONT height is negative when it states the character height, so the sign is removed
    // before it serves as a pixel distance.
    fontHeight_ = std::abs(font->logFont().height);
    return font;
}

bool CScaleDrawer::layOutValueAndIndicator(const Rect& rc) {
    // Starts with no height at the bottom edge and stays so unless a visible pointer shows its
    // value.
    valueRect_ = Rect{rc.left, rc.bottom, rc.right, rc.bottom};
    bool shown = false;
    for (int i = 0; i < kPointerSlots && !shown; ++i) {
        const CPointer* p = pointerSlot(i);
        shown = p != nullptr && p->visible() != 0 && p->showValue();
    }
    if (shown) valueRect_.top = rc.bottom - fontHeight_;
    // For rc (0, 0, 100, 60) and a font height of 12, the value line starts at 48 and the
    // indicator becomes (-2, -2, 102, 49).
    indicatorRect_ = Rect{rc.left, rc.top, rc.right, valueRect_.top - 1}.inflate(2, 2);
    return shown;
}

std::string CScaleDrawer::tickLabel(int index, double value) const {
    const auto custom = boundMajorTicks().customLabel(index);
    return tickLabelText(value, boundMajorTicks().labelPrecision(), boundMajorTicks().labelUnit(),
                         custom.value_or(std::string_view()));
}

int CScaleDrawer::measureText(Surface& surface, const std::string& text, unsigned flags) {
    Rect box{0, 0, 1, 1};
    // DT_CALCRECT makes the call resize the box instead of drawing, so nothing appears on the
    // surface.
    surface.drawText(text, box, flags | DT_CALCRECT);
    return box.width();
}

} // namespace korvex::objects
