/*
 * Keeps the open chart pages on one shared axis. A page enters its registry slot when its dialog
 * is initialised and leaves it on destruction; loading and applying run through the derived page's
 * loadAxis and applyAxis. A successful apply posts a refresh to the other pages, while choosing
 * another axis applies the dirty pages, stores the new axis and reloads them all, in that order.
 */
#include "pages/graph_page_base.h"

#include "core/automation/error.h"
#include "pages/page_registry.h"

#include <string>

namespace korvex::pages {

using namespace resources;

namespace {

constexpr DispId kXAxis = 1, kYAxis = 2;
constexpr DispId kLinearScale = 1, kMajorTick = 2, kMinorTick = 3;
constexpr int kAxisCount = 9;

// Gives "X", then "Y0" to "Y7": nine entries whose positions are the axis numbers used by
// selectedAxis.
std::vector<std::string> axisEntries() {
    std::vector<std::string> entries{"X"};
    for (int i = 0; i < kAxisCount - 1; ++i)
        entries.push_back(std::string("Y").append(std::to_string(i)));
    return entries;
}

} // namespace

CGraphPropPageBase::CGraphPropPageBase(std::string className, unsigned captionId,
                                       const DialogTemplate& dialog, Slot slot)
    : PropertyPage(std::move(className), captionId, dialog), slot_(slot) {}

// The registry holds a plain pointer to this page, so the slot has to be cleared before the page
// is gone.
CGraphPropPageBase::~CGraphPropPageBase() {
    AxisPageRegistry::instance().clearPage(slot_, this);
}

void CGraphPropPageBase::onInitDialog() {
    AxisPageRegistry::instance().setPage(slot_, this);
    if (hasField(kIdAxis)) {
        setEntries(kIdAxis, axisEntries());
        // The list chooses what to edit and is not a setting of the chart, so it is kept out of
        // applying.
        setIgnoreApply(kIdAxis);
    }
}

int CGraphPropPageBase::selectedAxis() const {
    const int axis = AxisPageRegistry::instance().selectedAxis();
    // A stored number outside 0 to 8 falls back to the X axis.
    return axis >= 0 && axis < kAxisCount ? axis : 0;
}

Ref<Dispatch> CGraphPropPageBase::axis() const {
    const int index = selectedAxis();
    // Y axes are counted from 0 in the chart but from 1 in the selection: selection 3 asks for Y
    // axis 2.
    return index == 0 ? subObject(*firstObject(), kXAxis)
                      : subObject(*firstObject(), kYAxis, static_cast<std::int16_t>(index - 1));
}

Ref<Dispatch> CGraphPropPageBase::axisScale() const {
    return subObject(*axis(), kLinearScale);
}

Ref<Dispatch> CGraphPropPageBase::axisTick(bool major) const {
    return subObject(*axis(), major ? kMajorTick : kMinorTick);
}

void CGraphPropPageBase::onLoad() {
    if (hasField(kIdAxis)) showSelection(kIdAxis, selectedAxis());
    loadAxis();
}

bool CGraphPropPageBase::onApply() {
    // After a failed apply no refresh is posted to the other pages.
    if (!applyAxis()) return false;
    postToOtherPages();
    return true;
}

void CGraphPropPageBase::postToOtherPages() const {
    const AxisPageRegistry& registry = AxisPageRegistry::instance();
    for (std::size_t slot = 0; slot < AxisPageRegistry::kSlots; ++slot) {
        PropertyPage* page = registry.page(slot);
        if (page != nullptr && page != this) postPageMessage({page, kMsgPageRefresh, 0, 0, 0});
    }
}

void CGraphPropPageBase::onRefresh(const PageMessage&) {
    // A page whose own apply failed keeps the user's edits.
    if (!isDirty()) reload();
}

void CGraphPropPageBase::onFieldChanged(int id) {
    if (id == kIdAxis) switchAxis(field(kIdAxis).selection);
}

void CGraphPropPageBase::switchAxis(int axis) {
    const int previous = selectedAxis();
    // No selection (-1), a number past 8 and the axis already shown all end here, before anything
    // is applied.
    if (axis < 0 || axis >= kAxisCount || axis == previous) return;
    // The pending edits belong to the previous axis: every open axis page writes them to it
    // first, so that moving the selection never drops what another page holds.
    AxisPageRegistry& registry = AxisPageRegistry::instance();
    for (std::size_t slot = 0; slot < AxisPageRegistry::kSlots; ++slot) {
        PropertyPage* page = registry.page(slot);
        if (page == nullptr || !page->isDirty()) continue;
        bool applied = false;
        try {
            applied = page->apply();
        } catch (const automation::AutomationError& error) {
            failText(error.description(), kIdAxis);
        }
        // The first failure stops the switch and puts the list back on the previous axis. Pages
        // applied earlier in the loop stay applied; later ones are not tried.
        if (!applied) {
            showSelection(kIdAxis, previous);
            return;
        }
    }
    // The shared axis may change only now. axis() finds its target through the registry, so an
    // earlier change would write edits made for Y0 to the newly chosen axis.
    registry.setSelectedAxis(axis);
    for (std::size_t slot = 0; slot < AxisPageRegistry::kSlots; ++slot)
        if (PropertyPage* page = registry.page(slot)) page->reload();
}

} // namespace korvex::pages
