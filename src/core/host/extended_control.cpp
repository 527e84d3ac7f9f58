/*
 * Exposes a control's name and visibility to automation callers by forwarding to its Site. Each
 * accessor locks the weak pointer for the length of the call, so this object never keeps the site
 * alive between calls.
 */
#include "core/host/extended_control.h"

#include "core/automation/member_table.h"
#include "core/host/site.h"

namespace korvex::host {

using namespace automation;

const InterfaceInfo& ExtendedControl::interfaceInfo() const {
    using E = ExtendedControl;
    // Built once and shared by all instances, since it holds member pointers and no object state.
    // Name has only a getter.
    static const InterfaceInfo info =
        MemberTable<E>("IExtendedControl", "Properties the container adds to a control")
            .getter(kDispidName, "Name", types::kBstr, &E::name,
                    "Name of the control in its container")
            .property(kDispidVisible, "Visible", types::kBool, &E::visible, &E::setVisible,
                      "Whether the control is shown")
            .build();
    return info;
}

bool ExtendedControl::visible() const {
    auto site = site_.lock();
    return !site || site->visible();
}

void ExtendedControl::setVisible(bool visible) {
    if (auto site = site_.lock()) site->setVisible(visible);
}

std::string ExtendedControl::name() const {
    auto site = site_.lock();
    return site ? site->ambientDisplayName() : std::string();
}

} // namespace korvex::host
