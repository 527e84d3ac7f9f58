/*
 * Appends failed-run lines to a text file whose folder comes from a setting or, failing that, from
 * the environment. The folder is looked up again on each write, so a changed setting takes effect
 * with the next line. Errors on the way end in a false result from write, not in an exception.
 */
#include "core/control/error_log.h"

#include "core/host/settings_store.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

namespace korvex::control {
namespace fs = std::filesystem;

std::optional<fs::path> ErrorLog::configuredFolder() {
    try {
        std::optional<std::string> folder =
            host::SettingsStore::processDefault().readString(kErrorLogKey, kErrorLogValue);
        // The limit counts a terminator, so 259 bytes are accepted and 260 are not.
        if (!folder || folder->empty() || folder->size() >= kErrorLogPathBuffer)
            return std::nullopt;
        return fs::path(*folder);
    } catch (...) {
        return std::nullopt; // an unreadable store leaves the default folder
    }
}

fs::path ErrorLog::defaultFolder() {
    fs::path base;
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        base = state;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "state";
    else
        base = fs::temp_directory_path();
    return base / "QM" / "Orvane";
}

fs::path ErrorLog::filePath() {
    if (std::optional<fs::path> folder = configuredFolder()) return *folder / kErrorLogFileName;
    return defaultFolder() / kErrorLogFileName;
}

std::string ErrorLog::formatLine(std::string_view stamp, std::string_view displayName,
                                 automation::HRESULT code, std::string_view text) {
    std::string line;
    // The 24 spare bytes cover three separators (6), the newline (1) and a 32-bit code of up to 11
    // characters, 18 in all.
    line.reserve(stamp.size() + displayName.size() + text.size() + 24);
    line.append(stamp).append(", ").append(displayName).append(", ");
    line.append(std::to_string(code)).append(", ").append(text).append("\n");
    return line;
}

bool ErrorLog::write(std::string_view displayName, automation::HRESULT code,
                     std::string_view text) const {
    try {
        fs::path file;
        if (std::optional<fs::path> folder = configuredFolder()) {
            file = *folder / kErrorLogFileName;
        } else {
            const fs::path folderPath = defaultFolder();
            std::error_code ec;
            // The error_code overload reports failure without throwing; if the folder is still
            // missing, fopen below fails and write returns false.
            fs::create_directories(folderPath, ec);
            file = folderPath / kErrorLogFileName;
        }

        char stamp[128] = {};
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        if (localtime_r(&now, &local) == nullptr ||
            std::strftime(stamp, sizeof stamp, "%c", &local) == 0)
            stamp[0] = '\0';

        std::FILE* out = std::fopen(file.c_str(), "a");
        if (out == nullptr) return false;
        const std::string line = formatLine(stamp, displayName, code, text);
        const bool written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
        // fclose comes first in the test so the file is closed even after a short write; its
        // result matters because buffered bytes may only fail to reach the disk here.
        return std::fclose(out) == 0 && written;
    } catch (...) {
        return false;
    }
}

} // namespace korvex::control
