#pragma once
// Where the settings store lives: the file named by KORVEX_SETTINGS when it is set, else
// $XDG_CONFIG_HOME/korvex/settings.json (an absolute XDG_CONFIG_HOME only), else
// ~/.config/korvex/settings.json.

#include <filesystem>

namespace korvex::host {

inline constexpr const char* kSettingsEnvironmentVariable = "KORVEX_SETTINGS";

// Resolved from the environment at each call. Throws SettingsError when no home folder is known.
std::filesystem::path defaultSettingsLocation();

} // namespace korvex::host
