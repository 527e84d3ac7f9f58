#pragma once
// The type library's registry entry: KORVEXLib, its version, locale and help text, and the file
// that holds it (the module itself), kept under TypeLib\{library}\<major>.<minor>.

#include "core/host/settings_store.h"
#include "core/registry/guid.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace korvex::registry {

// The platform directory of the library file below the locale key.
inline constexpr std::string_view kTypeLibraryPlatform = "linux";

struct TypeLibraryEntry {
    Guid libraryId;
    int major = 4;
    int minor = 0;
    std::uint32_t locale = 1033;
    std::string help;           // the default value of the version key
    std::filesystem::path file; // below <locale>\linux
    std::filesystem::path helpDirectory;

    friend bool operator==(const TypeLibraryEntry&, const TypeLibraryEntry&) = default;
};

// The module's library: kTypeLibraryId, the version, locale and help text of KORVEXLib, held
// in `module`.
TypeLibraryEntry moduleTypeLibrary(const std::filesystem::path& module);

// Writes the entry, replacing an earlier one of the same version.
void writeTypeLibrary(host::SettingsTree& tree, const TypeLibraryEntry& entry);
// Removes the version's registration for `locale` (0: every locale, and the version itself);
// the version key goes when no locale is left, the library key when no version is left. False
// when nothing was registered.
bool removeTypeLibrary(host::SettingsTree& tree, const Guid& libraryId, int major, int minor,
                       std::uint32_t locale);

// The registration of one version; nothing when it is missing or damaged. With several
// locales registered, the first one is read.
std::optional<TypeLibraryEntry> readTypeLibrary(const host::SettingsTree& tree,
                                                const Guid& libraryId, int major, int minor);

} // namespace korvex::registry
