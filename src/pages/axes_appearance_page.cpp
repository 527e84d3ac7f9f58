/*
 * Shows and stores the visibility and position of the selected axis, with position names that
 * depend on whether it is the X axis. loadAxis and applyAxis must mirror each other's offset
 * between list index and stored position.
 */
#include "pages/axes_appearance_page.h"

namespace korvex::pages {

using namespace resources;

namespace {

constexpr DispId kPosition = 6, kVisible = 7;

} // namespace

CGraphPropPage::CGraphPropPage()
    : CGraphPropPageBase("CGraphPropPage", kCapAxesAppearance, axesAppearanceDialog(),
                         kSlotAppearance) {}

void CGraphPropPage::loadAxis() {
    if (isXAxis())
        setEntries(kIdAxisPosition, {"Top", "Bottom", "Top & bottom"});
    else
        setEntries(kIdAxisPosition, {"Left", "Right", "Left & right"});
    Ref<Dispatch> edited = axis();
    showCheck(kIdAxisVisible, readBool(*edited, kVisible));
    // Positions are stored from 1, list entries count from 0: a stored 2 selects "Bottom" or
    // "Right".
    showSelection(kIdAxisPosition, readLong(*edited, kPosition) - 1);
}

bool CGraphPropPage::applyAxis() {
    Ref<Dispatch> edited = axis();
    edited->put(kVisible, field(kIdAxisVisible).checked);
    if (field(kIdAxisPosition).selection >= 0)
        edited->put(kPosition, static_cast<std::int16_t>(field(kIdAxisPosition).selection + 1));
    return true;
}

} // namespace korvex::pages
