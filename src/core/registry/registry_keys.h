#pragma once
// Where the registrations live in the settings store, under HKEY_CLASSES_ROOT as the system
// registry keeps them:
//   CLSID\{class}                         a class (user-type name as default value)
//   CLSID\{class}\Implemented Categories\{category}
//   <ProgID>                              a program identifier, its CLSID below
//   TypeLib\{library}\<major>.<minor>     a type library version
//   Component Categories\{category}       a category, a description per locale

#include "core/registry/guid.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvex::registry {

inline constexpr std::string_view kClassesRoot = "HKEY_CLASSES_ROOT";
// The default value of a key.
inline constexpr std::string_view kDefaultValue = "";

std::string classKey(const Guid& classId);
std::string progIdKey(std::string_view progId);
std::string typeLibraryKey(const Guid& libraryId);
std::string typeLibraryVersionKey(const Guid& libraryId, int major, int minor);
std::string categoryKey(const Guid& categoryId);
std::string implementedCategoriesKey(const Guid& classId);

// A locale as the registry names it: hexadecimal without leading zeros (1033 is "409").
std::string localeKeyName(std::uint32_t locale);

// "<parent>\<name>".
std::string subkey(std::string_view parent, std::string_view name);

} // namespace korvex::registry
