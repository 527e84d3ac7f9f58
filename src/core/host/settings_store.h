#pragma once
// The settings store: keys and named values kept in a JSON file, standing where the system
// registry stands on other platforms. Key paths read as registry paths
// ("HKEY_LOCAL_MACHINE\SOFTWARE\Quanmet Inc.\Orvane") and compare without regard to case.
//
// Every call reads the file afresh, so changes by other stores or processes are seen; every
// change is one locked read-modify-write that replaces the file atomically. A file that exists
// but cannot be read or is not a valid settings document makes reads and writes throw
// SettingsError; it is never overwritten. An invalid key path throws std::invalid_argument.

#include "core/host/settings_error.h"
#include "core/host/settings_tree.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::host {

class SettingsStore {
public:
    // A store at defaultSettingsLocation(), resolved again at every call.
    SettingsStore() = default;
    // A store at `file`.
    explicit SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

    // The process-wide store, following the environment unless pointed elsewhere.
    static SettingsStore& processDefault();

    // The file the next call will use.
    std::filesystem::path file() const;
    // Points the store at `file`; followEnvironment() returns it to the default location.
    void setFile(std::filesystem::path file);
    void followEnvironment();

    // The whole tree as stored now (an empty tree when the file does not exist).
    SettingsTree load() const;
    // One atomic change: `edit` works on the current tree; when it returns normally the result
    // is written back, when it throws nothing is written.
    void modify(const std::function<void(SettingsTree&)>& edit);

    bool keyExists(std::string_view keyPath) const;
    std::vector<std::string> subkeys(std::string_view keyPath) const;
    std::vector<std::string> valueNames(std::string_view keyPath) const;
    std::optional<SettingValue> readValue(std::string_view keyPath, std::string_view name) const;
    // nullopt when the value is missing or of another type.
    std::optional<std::string> readString(std::string_view keyPath, std::string_view name) const;
    std::optional<std::int32_t> readInteger(std::string_view keyPath, std::string_view name) const;

    void createKey(std::string_view keyPath);
    // Returns false (and writes nothing) when the key or value does not exist.
    bool deleteKey(std::string_view keyPath);
    bool deleteValue(std::string_view keyPath, std::string_view name);
    void writeValue(std::string_view keyPath, std::string_view name, SettingValue value);

private:
    mutable std::mutex mutex_;
    std::optional<std::filesystem::path> file_;
};

} // namespace korvex::host
