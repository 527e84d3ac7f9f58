#pragma once
// The settings store's failure: a file that cannot be read, parsed or written. The kind and the
// system error keep the cause, so that a caller can say "read-only file system" or "no space
// left on device" instead of guessing at a corrupt file.

#include <stdexcept>
#include <string>
#include <system_error>

namespace korvex::host {

enum class SettingsFault {
    Io,         // the system refused an operation (errorCode() says why)
    Corrupt,    // the file is not a valid settings document
    ReadOnly,   // the file's permissions allow no writing; it is left as it is
    NotRegular, // the path names a folder, FIFO, device or socket
    TooLarge,
    NoLocation, // no settings file can be named (no home folder)
};

class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const std::string& what, SettingsFault fault = SettingsFault::Io,
                           std::error_code code = {})
        : std::runtime_error(what), fault_(fault), code_(code) {}

    SettingsFault fault() const noexcept { return fault_; }
    // The system's error for SettingsFault::Io (and for a refused permission); empty otherwise.
    std::error_code errorCode() const noexcept { return code_; }

private:
    SettingsFault fault_;
    std::error_code code_;
};

} // namespace korvex::host
