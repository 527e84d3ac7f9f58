#pragma once
// The fixed class identifiers of the property page classes. Like the control classes' they
// never change: a control's page list names the pages by ProgID, and hosts keep the class
// identifiers they found for them.

#include "core/registry/class_ids.h"

#include <optional>
#include <span>
#include <string_view>

namespace korvex::registry {

// Every page class, in the module's page order.
std::span<const FixedClassId> fixedPageClassIds();

// The class identifier of a page ProgID (compared without regard to case); nothing for a
// ProgID that is not one of the module's page classes.
std::optional<Guid> fixedPageClassId(std::string_view progId);

} // namespace korvex::registry
