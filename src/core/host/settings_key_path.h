#pragma once
// Key paths of the settings store, written as the registry writes them:
// "HKEY_LOCAL_MACHINE\SOFTWARE\Quanmet Inc.\Orvane". Names compare without regard to case.

#include <string>
#include <string_view>
#include <vector>

namespace korvex::host {

// The predefined root keys; the short forms (HKLM, HKCU, HKCR, HKU, HKCC) name the same roots.
inline constexpr std::string_view kSettingsRoots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                      "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                                      "HKEY_CURRENT_CONFIG"};

// Longest name of one key, as the registry limits it.
inline constexpr std::size_t kMaxKeyNameLength = 255;

// A key path split into its names; names[0] is the root in its long form.
struct SettingsKeyPath {
    std::vector<std::string> names;

    // Parses `text`; throws std::invalid_argument for an empty path, an unknown root, an empty
    // or over-long name (a doubled or leading backslash). One trailing backslash is allowed.
    static SettingsKeyPath parse(std::string_view text);
    std::string toString() const;
};

// Case folding used for every key and value name (ASCII letters; other bytes compare as they are).
std::string foldSettingsName(std::string_view name);
bool sameSettingsName(std::string_view a, std::string_view b);

} // namespace korvex::host
