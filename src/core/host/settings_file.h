#pragma once
// Reading and replacing the settings file. A replacement is atomic: the new text goes to a
// temporary file in the same folder, is flushed to disk and renamed over the old file, so a
// reader sees either the old or the new document, never a part. Writers of the same file (in
// this or another process) are serialised by an advisory lock on "<file>.lock".

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace korvex::host {

// The file's text, or nullopt when it does not exist. Throws SettingsError when it exists but
// cannot be read (or is larger than a settings file can sensibly be).
std::optional<std::string> readSettingsFile(const std::filesystem::path& file);

// Writes `text` as the new content of `file`, creating its folder when missing. Throws
// SettingsError on failure; the old file is then untouched.
void replaceSettingsFile(const std::filesystem::path& file, const std::string& text);

// Runs `update` while holding the writers' lock of `file`.
void withSettingsFileLock(const std::filesystem::path& file, const std::function<void()>& update);

} // namespace korvex::host
