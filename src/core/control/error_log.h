#pragma once
// The error log: one line per failed block run appended to "Error.txt" in the log folder.
//
// The folder is value "PATH" of key HKEY_LOCAL_MACHINE\SOFTWARE\Quanmet Inc.\Orvane in the
// settings store. Without it (no key, no string value, an empty value or one that does not fit
// the 260-byte buffer) the folder is $XDG_STATE_HOME/QM/Orvane, or ~/.local/state/QM/Orvane,
// which is created when missing. A folder named by the setting is never created: when it does
// not exist or cannot be written the line is lost silently.

#include "core/automation/hresult.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::control {

inline constexpr std::string_view kErrorLogKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Quanmet Inc.\\Orvane";
inline constexpr std::string_view kErrorLogValue = "PATH";
inline constexpr std::string_view kErrorLogFileName = "Error.txt";
inline constexpr std::size_t kErrorLogPathBuffer = 260; // bytes, terminator included

class ErrorLog {
public:
    // The folder named by the setting, when it is readable.
    static std::optional<std::filesystem::path> configuredFolder();
    // $XDG_STATE_HOME/QM/Orvane or ~/.local/state/QM/Orvane.
    static std::filesystem::path defaultFolder();
    // The file the next line goes to (the configured folder, else the default one).
    static std::filesystem::path filePath();

    // "%s, %s, %i, %s\n": the local date and time ("%c"), display name, code, text.
    static std::string formatLine(std::string_view stamp, std::string_view displayName,
                                  automation::HRESULT code, std::string_view text);

    // Appends one line; returns whether it was written. Never throws.
    bool write(std::string_view displayName, automation::HRESULT code, std::string_view text) const;
};

} // namespace korvex::control
