/*
 * Reads the settings file directly through system calls and leaves replacing and locking to the
 * general file replacement code, configured by settingsReplacement. System failures on either path
 * end up as SettingsError: errno values go through failWithErrno, and FileReplaceError is
 * translated by asSettingsStep. Reading takes no lock, so an update that reads, changes and
 * rewrites the file has to run whole inside withSettingsFileLock.
 */
#include "core/host/settings_file.h"

#include "core/host/file_replacement.h"
#include "core/host/settings_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace korvex::host {

namespace {

constexpr off_t kMaxSettingsFileSize = 64 * 1024 * 1024;

const FileReplacement& settingsReplacement() {
    static const FileReplacement how{.kind = "settings file",
                                     .naming = FileReplacement::TemporaryNaming::Suffixed,
                                     .newFileMode = std::nullopt,
                                     .createFolder = true};
    return how;
}

[[noreturn]] void failWithErrno(const std::string& action, const std::filesystem::path& file,
                                int err) {
    // The caller passes errno by value because the calls below may overwrite it. EROFS, for
    // example, becomes ReadOnly, while ENOSPC becomes Io.
    const std::error_code code(err, std::generic_category());
    const SettingsFault fault = (err == EACCES || err == EPERM || err == EROFS)
                                    ? SettingsFault::ReadOnly
                                    : SettingsFault::Io;
    throw SettingsError(action + " settings file " + file.string() + ": " + code.message(), fault,
                        code);
}

[[noreturn]] void failNotRegular(const std::filesystem::path& file) {
    throw SettingsError("settings file " + file.string() +
                            " is not a regular file (a folder, FIFO, device or socket)",
                        SettingsFault::NotRegular);
}

[[noreturn]] void failTooLarge(const std::filesystem::path& file) {
    throw SettingsError("settings file " + file.string() + " is too large",
                        SettingsFault::TooLarge);
}

// Runs a step of the replacement, with its failure as the store's own.
template <class Step> void asSettingsStep(Step step) {
    // Only FileReplaceError is translated. Whatever else the step throws, such as a SettingsError
    // from an update running under the lock, passes through unchanged.
    try {
        step();
    } catch (const FileReplaceError& e) {
        const SettingsFault fault = e.fault() == FileFault::NotRegular ? SettingsFault::NotRegular
                                    : e.fault() == FileFault::ReadOnly ? SettingsFault::ReadOnly
                                                                       : SettingsFault::Io;
        throw SettingsError(e.what(), fault, e.code());
    }
}

// Closes the descriptor on every way out of the reader, including the throwing ones; a negative
// one from a failed open is left alone.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

SettingsFaultInjector setSettingsFaultInjector(SettingsFaultInjector injector) {
    return setFileFaultInjector(std::move(injector));
}

std::optional<std::string> readSettingsFile(const std::filesystem::path& file) {
    // Non-blocking, so that a FIFO without a writer does not hold the open; it is refused below.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        // A missing file is an ordinary result, not a failure; a symbolic link whose target is
        // missing lands here too.
        if (errno == ENOENT) return std::nullopt;
        failWithErrno("cannot open", file, errno);
    }
    struct stat info {};
    // Asks the open descriptor rather than the path, so the checks hold for the very file being
    // read even if another is renamed over it meanwhile.
    if (::fstat(fd.get(), &info) != 0) failWithErrno("cannot read", file, errno);
    if (!S_ISREG(info.st_mode)) failNotRegular(file);
    if (info.st_size > kMaxSettingsFileSize) failTooLarge(file);
    std::string text;
    char buffer[16384];
    while (true) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            failWithErrno("cannot read", file, errno);
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        // Checked again because the file can grow after fstat; exactly 67108864 bytes still pass.
        if (static_cast<off_t>(text.size()) > kMaxSettingsFileSize) failTooLarge(file);
    }
    return text;
}

void replaceSettingsFile(const std::filesystem::path& path, const std::string& text) {
    asSettingsStep([&] { replaceFile(path, text, settingsReplacement()); });
}

void withSettingsFileLock(const std::filesystem::path& path, const std::function<void()>& update) {
    asSettingsStep([&] { withFolderLock(path, settingsReplacement(), update); });
}

} // namespace korvex::host
