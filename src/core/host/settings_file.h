#pragma once
// Reading and replacing the settings file. A replacement is atomic: the new text goes to a
// temporary file in the same folder, is flushed to disk and renamed over the old file, so a
// reader sees either the old or the new document, never a part.
//
// Writers of the same file (in this or another process) are serialised by an advisory lock on
// the file's folder, so the folder holds nothing but the settings file: no lock file is left
// behind, and a lock is never lost to a lock file removed under a waiting writer.
//
// Only a regular file is read or replaced: a folder, FIFO, device or socket at the settings
// path is refused without opening it for reading (so a FIFO cannot block), and a file whose
// permissions allow no writing (mode 0444) is refused rather than replaced, although the
// rename would need only the folder's permission.
//
// A settings path that is a symbolic link (or a chain of them) is written through: the file at
// the end of the chain is replaced in its own folder, under that folder's lock, and the links
// stay as they are. Temporaries ("settings.json.tmp-XXXXXX") left by killed writers are removed
// by the next successful replacement (file_replacement.h says which).

#include "core/host/file_replacement.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace korvex::host {

// The file's text, or nullopt when it does not exist. Throws SettingsError when it exists but
// cannot be read, is not a regular file or is larger than a settings file can sensibly be.
std::optional<std::string> readSettingsFile(const std::filesystem::path& file);

// Writes `text` as the new content of `file`, creating its folder when missing. Throws
// SettingsError on failure, with the system's cause; the old file is then untouched and no
// temporary file is left.
void replaceSettingsFile(const std::filesystem::path& file, const std::string& text);

// Runs `update` while holding the writers' lock of `file` (its folder's lock), creating the
// folder when missing.
void withSettingsFileLock(const std::filesystem::path& file, const std::function<void()>& update);

// The system calls of a replacement where a test can make the system fail (file_replacement.h).
using SettingsFileStep = FileStep;
using SettingsFaultInjector = FileFaultInjector;
// For tests (a full disk, a read-only file system): installs `injector` for the whole process
// (for every file replacement) and returns the previous one; an empty injector injects nothing.
SettingsFaultInjector setSettingsFaultInjector(SettingsFaultInjector injector);

} // namespace korvex::host
