#pragma once
// The module's fixed identifiers: the type library's, and one class identifier per creatable
// control class. They never change: stored documents and hosts refer to them.

#include "core/registry/guid.h"

#include <optional>
#include <span>
#include <string_view>

namespace korvex::registry {

// KORVEXLib.
inline constexpr Guid kTypeLibraryId = Guid::fromString("{663E00BF-8E05-4509-A4A5-9B1B4918CF3C}");

struct FixedClassId {
    std::string_view progId;
    Guid classId;
};

// Every creatable control class, in the module's order.
std::span<const FixedClassId> fixedClassIds();

// The class identifier of a ProgID (compared without regard to case); nothing for a ProgID
// that is not one of the module's classes.
std::optional<Guid> fixedClassId(std::string_view progId);

} // namespace korvex::registry
