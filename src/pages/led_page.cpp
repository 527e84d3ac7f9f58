/*
 * Carries the labels, colours and style of one control between its properties and the fields of a
 * dialog. onInitDialog sets text limits and the style entries, onLoad fills the fields, and
 * onApply writes them back. Loading and storing use the same pairs of property and field ids, so a
 * change to one needs the same change in the other. Both need a first object to be set.
 */
#include "pages/led_page.h"

#include "core/control/control_base.h"
#include "pages/object_access.h"

namespace korvex::pages {

using namespace resources;

namespace {

// These ids belong to the control itself; those on the next line belong to its label objects, so 1
// means a colour here and a text there.
constexpr DispId kColorOn = 1, kColorOff = 2, kOnLabel = 3, kStyle = 4, kOffLabel = 5;
constexpr DispId kLabelText = 1, kLabelFont = 2, kLabelColor = 3;

} // namespace

CLedPropPage::CLedPropPage() : PropertyPage("CLedPropPage", kCapOther, ledDialog()) {}

std::uint32_t CLedPropPage::helpContext() const {
    // The cast gives null both without an object and for one that is no ControlBase; either way
    // the context is 0.
    const auto* control = dynamic_cast<const control::ControlBase*>(firstObject());
    return control != nullptr ? control->controlClass().helpContext : 0;
}

void CLedPropPage::onInitDialog() {
    setLimit(kIdOnLabel, 16);
    setLimit(kIdOffLabel, 16);
    if (controlKindOf(firstObject()) == ControlKind::ToggleSwitch)
        setEntries(kIdStyle, {"Vertical", "Horizontal"});
    else
        setEntries(kIdStyle, {"Round", "Rectangular"});
}

void CLedPropPage::onLoad() {
    Dispatch& control = *firstObject();
    const auto loadLabel = [&](DispId labelId, int textId, int fontId) {
        Ref<Dispatch> label = subObject(control, labelId);
        showText(textId, readText(*label, kLabelText));
        // The font is an object one level below the label, while the colour is a property of the
        // label itself; one font field shows both.
        Ref<Dispatch> font = subObject(*label, kLabelFont);
        loadFont(fontId, font.get(), readColor(*label, kLabelColor));
    };
    loadLabel(kOnLabel, kIdOnLabel, kIdOnFont);
    loadLabel(kOffLabel, kIdOffLabel, kIdOffFont);
    loadColor(kIdOnColor, readColor(control, kColorOn));
    loadColor(kIdOffColor, readColor(control, kColorOff));
    showSelection(kIdStyle, readBool(control, kStyle) ? 1 : 0);
}

bool CLedPropPage::onApply() {
    Dispatch& control = *firstObject();
    const auto storeLabel = [&](DispId labelId, int textId, int fontId) {
        Ref<Dispatch> label = subObject(control, labelId);
        label->put(kLabelText, field(textId).text);
        storeFont(fontId, *subObject(*label, kLabelFont));
        label->put(kLabelColor, fontColorOf(fontId));
    };
    storeLabel(kOnLabel, kIdOnLabel, kIdOnFont);
    storeLabel(kOffLabel, kIdOffLabel, kIdOffFont);
    control.put(kColorOn, colorOf(kIdOnColor));
    control.put(kColorOff, colorOf(kIdOffColor));
    // The first entry is false, the second true; the controls take 0 and 1.
    if (field(kIdStyle).selection >= 0)
        control.put(kStyle, static_cast<std::int16_t>(field(kIdStyle).selection));
    return true;
}

} // namespace korvex::pages
