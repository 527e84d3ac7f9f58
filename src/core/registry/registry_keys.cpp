/*
 * Builds the backslash-separated key paths of the registrations by nesting subkey calls from the
 * classes root downwards.
 */
#include "core/registry/registry_keys.h"

#include <cstdio>

namespace korvex::registry {

// Joins without checking, so a backslash inside the name would add a further level.
std::string subkey(std::string_view parent, std::string_view name) {
    std::string path(parent);
    path += '\\';
    path += name;
    return path;
}

std::string classKey(const Guid& classId) {
    return subkey(subkey(kClassesRoot, "CLSID"), classId.toString());
}

std::string progIdKey(std::string_view progId) {
    return subkey(kClassesRoot, progId);
}

std::string typeLibraryKey(const Guid& libraryId) {
    return subkey(subkey(kClassesRoot, "TypeLib"), libraryId.toString());
}

// The numbers are written in decimal: major 2 and minor 10 give a last part of "2.10".
std::string typeLibraryVersionKey(const Guid& libraryId, int major, int minor) {
    return subkey(typeLibraryKey(libraryId), std::to_string(major) + "." + std::to_string(minor));
}

std::string categoryKey(const Guid& categoryId) {
    return subkey(subkey(kClassesRoot, "Component Categories"), categoryId.toString());
}

std::string implementedCategoriesKey(const Guid& classId) {
    return subkey(classKey(classId), "Implemented Categories");
}

std::string localeKeyName(std::uint32_t locale) {
    // Room for the eight hexadecimal digits of the largest 32-bit value and the terminator; locale
    // 0 gives "0".
    char text[9];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(locale));
    return text;
}

} // namespace korvex::registry
