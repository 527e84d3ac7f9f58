/*
 * Edits the look that controls have in common, and supplies an empty page for those with nothing
 * to set. Caption, border and Enabled are bound by name, whereas font and colours are loaded from
 * and applied to the first object by dispatch id.
 */
#include "pages/general_page.h"

#include "core/automation/font.h"
#include "core/control/control_base.h"
#include "pages/object_access.h"

namespace korvex::pages {

using namespace resources;

CPropPageGeneral::CPropPageGeneral()
    : PropertyPage("CPropPageGeneral", kCapGeneral, generalDialog()) {}

void CPropPageGeneral::onInitDialog() {
    setLimit(kIdCaption, 16);
    setEntries(kIdBorder, {"No border", "Simple border", "Sunken border", "Raised border",
                           "Three dimensional border"});
    bindText(kIdCaption, "Caption");
    bindList(kIdBorder, "BorderStyle");
    // The kind of the first object decides for the whole selection. For a ThreeDframe the check
    // box is hidden and also left unbound, so no binding exists for a field the user cannot see.
    if (controlKindOf(firstObject()) == ControlKind::ThreeDframe) {
        showField(kIdEnabled, false);
    } else {
        bindCheck(kIdEnabled, "Enabled");
    }
}

void CPropPageGeneral::onLoad() {
    Dispatch& control = *firstObject();
    const gfx::OleColor foreColor = readColor(control, control::DISPID_FORECOLOR);
    automation::Variant font = control.get(control::DISPID_FONT);
    // A Font value that is not an object loads as null. The variant stays in scope during the call
    // and keeps the object behind the raw pointer alive.
    loadFont(kIdFont, font.vt() == automation::VT_DISPATCH ? font.dispatch().get() : nullptr,
             foreColor);
    loadColor(kIdBackground, readColor(control, control::DISPID_BACKCOLOR));
}

bool CPropPageGeneral::onApply() {
    Dispatch& control = *firstObject();
    // The fore colour has no field of its own: onLoad hands it to the font field, and it comes
    // back from there.
    control.put(control::DISPID_FORECOLOR, fontColorOf(kIdFont));
    // The edited clone goes back as a font object; the control takes a copy of it.
    control.put(control::DISPID_FONT, Ref<Dispatch>(fontOf(kIdFont)));
    control.put(control::DISPID_BACKCOLOR, colorOf(kIdBackground));
    return true;
}

CNOPPropPage::CNOPPropPage() : PropertyPage("CNOPPropPage", kCapNotUsed, notUsedDialog()) {}

} // namespace korvex::pages
