#pragma once
// Setting a property by a dotted name: "OnLabel.Text" reads OnLabel (an object) and writes its
// Text. Each step goes through the objects' dispatch interfaces, so the value is converted as
// a late-bound call converts it.

#include "core/automation/dispatch.h"

#include <string_view>

namespace korvex::control {

// Returns the failing step's result (the member lookup, the read of an intermediate object or
// the final write); an intermediate member that is not an object gives DISP_E_TYPEMISMATCH.
automation::InvokeResult putPropertyPath(automation::Dispatch& root, std::string_view path,
                                         automation::Variant value);

// The same for a read.
automation::InvokeResult getPropertyPath(automation::Dispatch& root, std::string_view path);

} // namespace korvex::control
