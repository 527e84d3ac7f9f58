/*
 * Picks the settings file from environment variables tried in a fixed order, with the user's
 * password entry as the last source of a home folder.
 */
#include "core/host/settings_location.h"

#include "core/host/settings_error.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace korvex::host {

std::filesystem::path defaultSettingsLocation() {
    if (const char* file = std::getenv(kSettingsEnvironmentVariable); file && *file) return file;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
        return std::filesystem::path(config) / "korvex" / "settings.json";
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // getpwuid returns null when it finds no entry; home then stays null or empty, and the
        // test below throws.
        if (const passwd* user = ::getpwuid(::getuid())) home = user->pw_dir;
    }
    if (!home || !*home) {
        throw SettingsError("no settings location: set KORVEX_SETTINGS or HOME",
                            SettingsFault::NoLocation);
    }
    return std::filesystem::path(home) / ".config" / "korvex" / "settings.json";
}

} // namespace korvex::host
