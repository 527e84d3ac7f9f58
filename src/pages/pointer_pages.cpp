/*
 * Two pages that edit the pointer sub-objects of the first object: one for a control with a single
 * pointer, one for four pointers picked in a list. Style entries carry the property value as item
 * data, because the styles on offer depend on the control kind and their values need not follow
 * the list order. In the second page shown_ names the pointer the fields belong to, so edits must
 * be stored before loadPointer() changes it.
 */
#include "pages/pointer_pages.h"

#include "pages/object_access.h"

namespace korvex::pages {

using namespace resources;

namespace {

constexpr DispId kPointer = 4;
constexpr DispId kStyle = 1, kColor = 2, kMovement = 3, kVisible = 4, kShowValue = 6;

} // namespace

CPointerPropPage::CPointerPropPage()
    : PropertyPage("CPointerPropPage", kCapPointer, pointerDialog()) {}

void CPointerPropPage::onInitDialog() {
    // On a Slider, choosing "Pointed" at index 0 stores style 5; loading looks up 5 in the item
    // data and selects index 0 again.
    if (controlKindOf(firstObject()) == ControlKind::Slider)
        setEntries(kIdPointerStyle, {"Pointed", "Rectangular", "Fill to min."}, {5, 2, 3});
    else
        setEntries(kIdPointerStyle, {"Line", "Short", "Long"}, {0, 1, 2});
    setEntries(kIdMovement, {"Continuous", "Only at ticks", "Only at end of movement"});
}

void CPointerPropPage::onLoad() {
    Ref<Dispatch> pointer = subObject(*firstObject(), kPointer);
    showSelectionByData(kIdPointerStyle, readLong(*pointer, kStyle));
    loadColor(kIdPointerColor, readColor(*pointer, kColor));
    showSelection(kIdMovement, readLong(*pointer, kMovement));
    showCheck(kIdShowValue, readBool(*pointer, kShowValue));
}

bool CPointerPropPage::onApply() {
    Ref<Dispatch> pointer = subObject(*firstObject(), kPointer);
    // With no listed style selected the put is skipped, and the control keeps the style it has.
    if (field(kIdPointerStyle).selectedData() >= 0)
        pointer->put(kStyle, static_cast<std::int16_t>(field(kIdPointerStyle).selectedData()));
    pointer->put(kColor, colorOf(kIdPointerColor));
    if (field(kIdMovement).selection >= 0)
        pointer->put(kMovement, static_cast<std::int16_t>(field(kIdMovement).selection));
    pointer->put(kShowValue, field(kIdShowValue).checked);
    return true;
}

CAPointerPropPage::CAPointerPropPage()
    : PropertyPage("CAPointerPropPage", kCapPointer, multiPointerDialog()) {}

void CAPointerPropPage::onInitDialog() {
    setEntries(kIdPointerList, {"Pointer 1", "Pointer 2", "Pointer 3", "Pointer 4"});
    // The list only picks a pointer. If it marked the page modified, onFieldChanged() could not
    // tell real edits from a mere change of pointer.
    setIgnoreApply(kIdPointerList);
    if (controlKindOf(firstObject()) == ControlKind::BarMeter)
        setEntries(kIdPointerStyle, {"Pointed", "Thin", "Fill to min."}, {5, 0, 3});
    else
        setEntries(kIdPointerStyle, {"Thin", "Short", "Long", "Fill to min."}, {0, 1, 2, 3});
}

void CAPointerPropPage::onLoad() {
    loadPointer(shown_);
}

void CAPointerPropPage::loadPointer(int index) {
    Ref<Dispatch> pointer = subObject(*firstObject(), kPointer, static_cast<std::int16_t>(index));
    shown_ = index;
    showSelection(kIdPointerList, index);
    showCheck(kIdPointerVisible, readLong(*pointer, kVisible) != 0);
    showCheck(kIdShowValue, readBool(*pointer, kShowValue));
    showSelectionByData(kIdPointerStyle, readLong(*pointer, kStyle));
    loadColor(kIdPointerColor, readColor(*pointer, kColor));
    // The first pointer's check is locked, in line with storePointer(), which does not write that
    // pointer's visibility.
    enable(kIdPointerVisible, index != 0);
    enableByVisible();
}

void CAPointerPropPage::storePointer(int index) {
    Ref<Dispatch> pointer = subObject(*firstObject(), kPointer, static_cast<std::int16_t>(index));
    // The first pointer is always shown.
    if (index != 0)
        pointer->put(kVisible, static_cast<std::int16_t>(field(kIdPointerVisible).checked));
    pointer->put(kShowValue, field(kIdShowValue).checked);
    if (field(kIdPointerStyle).selectedData() >= 0)
        pointer->put(kStyle, static_cast<std::int16_t>(field(kIdPointerStyle).selectedData()));
    pointer->put(kColor, colorOf(kIdPointerColor));
}

bool CAPointerPropPage::onApply() {
    storePointer(shown_);
    return true;
}

void CAPointerPropPage::enableByVisible() {
    const bool visible = field(kIdPointerVisible).checked;
    enable(kIdPointerColor, visible);
    enable(kIdShowValue, visible);
    enable(kIdPointerStyle, visible);
}

void CAPointerPropPage::onFieldChanged(int id) {
    if (id == kIdPointerVisible) {
        // Hiding a pointer also turns off its value display. showCheck() does not raise a further
        // change, and storePointer() writes the field regardless of its changed flag.
        if (!field(id).checked) showCheck(kIdShowValue, false);
        enableByVisible();
    } else if (id == kIdPointerList) {
        const int next = field(id).selection;
        if (next == shown_) return;
        // The fields still describe shown_, so its edits go out before loadPointer() overwrites
        // both.
        if (isDirty()) storePointer(shown_);
        loadPointer(next);
        // loadPointer() bypasses load(), which would otherwise clear the modified state.
        setModified(false);
    }
}

} // namespace korvex::pages
