/*
 * Implements the pointer object: its automation member table, its setters and its stored form. A
 * script's write arrives through the member table at a setter, which brings the number into range
 * or refuses it, stores it and then notifies the owner. Loading and quiet placement by the owner
 * bypass that path and send no notification.
 */
#include "objects/pointer.h"

#include "core/automation/member_table.h"
#include "core/persist/property_exchange.h"

#include <cmath>

namespace korvex::objects {

using namespace automation;

CPointer::CPointer(ObjectOwner* owner, bool firstPointer)
    : OwnedObject(owner), firstPointer_(firstPointer), visible_(firstPointer ? 1 : 0),
      showValue_(firstPointer) {}

const InterfaceInfo& CPointer::pointerInterface() {
    using P = CPointer;
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid and all pointers share one table.
    static const InterfaceInfo info =
        MemberTable<P>("IPointer",
                       "Pointer used in CKnob, CAnalogMeter, CSlider, CBarMeter ActiveX controls")
            .property(1, "Style", types::kShort, &P::style, &P::setStyle,
                      "0=Thin, 1=Short, 2=Long, 3=Fill_to_min, 4=Fill_to_max, 5=Pointed, "
                      "6=Rectangle")
            .property(2, "Color", types::kOleColor, &P::color, &P::setColor, "Color of the pointer")
            .property(3, "Movement", types::kShort, &P::movement, &P::setMovement,
                      "0=Continuous, 1=Only at ticks")
            .property(4, "Visible", types::kShort, &P::visible, &P::setVisible,
                      "0=Not visible, 1=Visible")
            .property(5, "Value", types::kFloat, &P::value, &P::setValue,
                      "Value of pointer at the displayed position")
            .property(6, "ShowValue", types::kBool, &P::showValue, &P::setShowValue,
                      "To show the value of the pointer this must be true")
            .build();
    return info;
}

const InterfaceInfo& CPointer::interfaceInfo() const {
    return pointerInterface();
}

void CPointer::setStyle(std::int16_t style) {
    style_ = static_cast<std::int16_t>(style % 7);
    notifyOwner(kPointerAppearanceChanged);
}

void CPointer::setColor(gfx::OleColor color) {
    color_ = color;
    notifyOwner(kPointerAppearanceChanged);
}

void CPointer::setMovement(std::int16_t movement) {
    movement_ = static_cast<std::int16_t>(movement & 3);
    notifyOwner(kPointerAppearanceChanged);
}

void CPointer::setVisible(std::int16_t visible) {
    // Only the lowest bit counts: 2 hides the pointer, while 1 and -1 show it.
    visible_ = static_cast<std::int16_t>(visible & 1);
    notifyOwner(kPointerAppearanceChanged);
}

void CPointer::setValue(float value) {
    // This test has to come first. A NaN compares unequal to everything, so the equality check
    // below would let it through to be stored.
    if (std::isnan(value)) return refuse(kMessagePointerValue);
    // Writing the current value again is silent, whereas the appearance setters notify even when
    // nothing changed.
    if (value == value_) return;
    value_ = value;
    notifyOwner(kPointerValueChanged);
}

void CPointer::setValueQuietly(float value) {
    // Stricter than setValue: an infinity is dropped as well as a NaN, and no refusal is reported.
    if (std::isfinite(value)) value_ = value;
}

void CPointer::setShowValue(bool show) {
    showValue_ = show;
    notifyOwner(kPointerAppearanceChanged);
}

void CPointer::exchange(persist::PropertyExchange& px, const std::string& prefix) {
    // Repeats the constructor's choice, so the two have to change together.
    const std::int16_t visibleDefault = firstPointer_ ? 1 : 0;
    px.exchangeShort(prefix + "r", movement_, kMoveContinuous);
    px.exchangeShort(prefix + "s", style_, kPointerLong);
    px.exchangeColor(prefix + "C", color_, 0x0000FF);
    px.exchangeShort(prefix + "V", visible_, visibleDefault);
    px.exchangeBool(prefix + "Show", showValue_, firstPointer_);
}

} // namespace korvex::objects
