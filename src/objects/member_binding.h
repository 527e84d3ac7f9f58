#pragma once
// What the member tables of the objects share beyond the automation layer's MemberTable.

#include "core/automation/error.h"
#include "core/automation/hresult.h"

namespace korvex::objects {

// Set not supported (read-only property, error 383): the host's answer to a put on a property
// whose put entry exists only to refuse.
inline constexpr automation::HRESULT CTL_E_SETNOTSUPPORTED =
    static_cast<automation::HRESULT>(0x800A017FU);

[[noreturn]] inline void throwSetNotSupported() {
    throw automation::AutomationError(CTL_E_SETNOTSUPPORTED,
                                      "Set not supported (read-only property)");
}

} // namespace korvex::objects
