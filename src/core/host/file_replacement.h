#pragma once
// Replacing a file the way the settings store and panel documents do:
//
// - The new text goes to a temporary file in the same folder, is flushed to disk and renamed
//   over the old file, so a reader sees the old or the new document, never a part.
// - A path that is a symbolic link (or a chain of them) is written through: the file at the end
//   of the chain is replaced in its own folder and the links stay.
// - Only a regular file is replaced: a folder, FIFO, device or socket is refused, and so is a
//   file whose mode allows no writing (0444), even for a process that could write it anyway.
// - Every failure names the system's reason ("No space left on device", "Read-only file
//   system"); the old file is then untouched and no temporary file is left.
// - Writers of one file serialise on an advisory lock (flock) on its folder. Holding it, a
//   writer removes the temporaries of that file left by killed writers once its own
//   replacement has succeeded: files of the file's temporary naming, owned by this user, last
//   modified before this replacement started. A live writer of the same file holds the lock,
//   so its temporary is never among them.

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

namespace korvex::host {

enum class FileFault {
    Io,         // the system refused an operation (code() says why)
    ReadOnly,   // the file's permissions allow no writing; it is left as it is
    NotRegular, // the path names a folder, FIFO, device or socket
};

class FileReplaceError : public std::runtime_error {
public:
    FileReplaceError(const std::string& what, FileFault fault, std::error_code code)
        : std::runtime_error(what), fault_(fault), code_(code) {}
    FileFault fault() const noexcept { return fault_; }
    // The system's error (EACCES for a read-only file; empty for a file that is not regular).
    std::error_code code() const noexcept { return code_; }

private:
    FileFault fault_;
    std::error_code code_;
};

struct FileReplacement {
    enum class TemporaryNaming {
        Suffixed, // "NAME.tmp-XXXXXX"
        Hidden,   // ".NAME.XXXXXX"
    };
    std::string kind = "file"; // what the file is called in messages: "settings file"
    TemporaryNaming naming = TemporaryNaming::Suffixed;
    // The mode of a file that does not exist yet; none: private to its user (0600). A file that
    // exists keeps its mode.
    std::optional<mode_t> newFileMode;
    bool createFolder = false; // create the folder (and its parents) when missing
};

// The file a path names: the path itself, or for a symbolic link the file at the end of its
// chain (which need not exist yet).
std::filesystem::path fileAtEndOfLinks(const std::filesystem::path& path, const std::string& kind);

// Replaces the file at `path` (through its links) with `text`. The caller holds the folder lock
// (withFolderLock) when temporaries of killed writers are to be cleaned. Throws
// FileReplaceError.
void replaceFile(const std::filesystem::path& path, std::string_view text,
                 const FileReplacement& how);

// Runs `update` holding the writers' lock of the file at `path` (the lock on the folder of the
// file at the end of its links). Throws FileReplaceError when the folder cannot be locked.
void withFolderLock(const std::filesystem::path& path, const FileReplacement& how,
                    const std::function<void()>& update);

// The system calls of a replacement where a test can make the system fail.
enum class FileStep { Lock, CreateTemporary, Write, Flush, Replace };
// Returns the errno value the step fails with, or 0 to let it run.
using FileFaultInjector = std::function<int(FileStep)>;
// For tests (a full disk, a read-only file system): installs `injector` for the whole process
// and returns the previous one; an empty injector injects nothing.
FileFaultInjector setFileFaultInjector(FileFaultInjector injector);

} // namespace korvex::host
