/*
 * Turns a type library entry into settings keys and back. The version key holds the help text, a
 * locale key below it leads to the library file, and FLAGS and HELPDIR sit beside the locale keys.
 * Writing, removing and reading build their paths with the same key helpers, so a change to the
 * layout has to be made in all three. Locale keys are told from their neighbours by whether the
 * name parses as hexadecimal.
 */
#include "core/registry/type_library_registration.h"

#include "core/automation/typelib.h"
#include "core/registry/class_ids.h"
#include "core/registry/registry_keys.h"

#include <charconv>

namespace korvex::registry {

namespace {

// Null stands for a missing value as well as for one that is not a string, so readTypeLibrary
// treats both as damage.
const std::string* stringValue(const host::SettingsTree& tree, const std::string& key,
                               std::string_view name = kDefaultValue) {
    const host::SettingValue* value = tree.value(key, name);
    return value ? std::get_if<std::string>(value) : nullptr;
}

std::optional<std::uint32_t> parseLocaleKeyName(std::string_view name) {
    std::uint32_t locale = 0;
    // The whole name has to be hexadecimal: "409" gives 1033, while "FLAGS" reads F, stops at L
    // and is refused, as is a number too large for 32 bits.
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), locale, 16);
    if (name.empty() || error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    return locale;
}

// The locale keys below a version key (FLAGS and HELPDIR are its other subkeys).
std::vector<std::string> localeKeys(const host::SettingsTree& tree, const std::string& version) {
    std::vector<std::string> locales;
    for (const std::string& name : tree.subkeys(version))
        if (parseLocaleKeyName(name)) locales.push_back(name);
    return locales;
}

} // namespace

TypeLibraryEntry moduleTypeLibrary(const std::filesystem::path& module) {
    TypeLibraryEntry entry;
    entry.libraryId = kTypeLibraryId;
    entry.major = automation::TypeLibrary::kMajorVersion;
    entry.minor = automation::TypeLibrary::kMinorVersion;
    entry.locale = automation::TypeLibrary::kLocale;
    entry.help = automation::TypeLibrary::kHelp;
    entry.file = module;
    entry.helpDirectory = module.parent_path();
    return entry;
}

void writeTypeLibrary(host::SettingsTree& tree, const TypeLibraryEntry& entry) {
    const std::string version = typeLibraryVersionKey(entry.libraryId, entry.major, entry.minor);
    // Comes first, so that nothing of an earlier registration mixes with the values set below.
    tree.deleteKey(version);
    tree.setValue(version, kDefaultValue, entry.help);
    tree.setValue(subkey(subkey(version, localeKeyName(entry.locale)), kTypeLibraryPlatform),
                  kDefaultValue, entry.file.string());
    tree.setValue(subkey(version, "FLAGS"), kDefaultValue, std::string("0"));
    tree.setValue(subkey(version, "HELPDIR"), kDefaultValue, entry.helpDirectory.string());
}

bool removeTypeLibrary(host::SettingsTree& tree, const Guid& libraryId, int major, int minor,
                       std::uint32_t locale) {
    const std::string library = typeLibraryKey(libraryId);
    const std::string version = typeLibraryVersionKey(libraryId, major, minor);
    if (!tree.keyExists(version)) return false;
    if (locale != 0) {
        if (!tree.deleteKey(subkey(version, localeKeyName(locale)))) return false;
        // FLAGS and HELPDIR do not count as locales, so they do not keep the version key once the
        // last locale is gone.
        if (localeKeys(tree, version).empty()) tree.deleteKey(version);
    } else {
        tree.deleteKey(version);
    }
    // Another registered version still has its subkey here and so keeps the library key.
    if (tree.subkeys(library).empty()) tree.deleteKey(library);
    return true;
}

std::optional<TypeLibraryEntry> readTypeLibrary(const host::SettingsTree& tree,
                                                const Guid& libraryId, int major, int minor) {
    const std::string version = typeLibraryVersionKey(libraryId, major, minor);
    const std::vector<std::string> locales = localeKeys(tree, version);
    if (locales.empty()) return std::nullopt;
    const std::string* help = stringValue(tree, version);
    const std::string* file =
        stringValue(tree, subkey(subkey(version, locales.front()), kTypeLibraryPlatform));
    const std::string* helpDirectory = stringValue(tree, subkey(version, "HELPDIR"));
    if (!help || !file || !helpDirectory) return std::nullopt;

    TypeLibraryEntry entry;
    entry.libraryId = libraryId;
    entry.major = major;
    entry.minor = minor;
    // Dereferenced without a check because localeKeys returns just the names this parser accepts.
    entry.locale = *parseLocaleKeyName(locales.front());
    entry.help = *help;
    entry.file = *file;
    entry.helpDirectory = *helpDirectory;
    return entry;
}

} // namespace korvex::registry
