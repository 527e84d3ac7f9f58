#include "core/host/settings_file.h"

#include "core/host/settings_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace korvex::host {

namespace {

constexpr off_t kMaxSettingsFileSize = 64 * 1024 * 1024;

std::mutex& injectorMutex() {
    static std::mutex mutex;
    return mutex;
}

SettingsFaultInjector& injectorSlot() {
    static SettingsFaultInjector injector;
    return injector;
}

// The errno a test wants the step to fail with; 0 normally.
int injectedFault(SettingsFileStep step) {
    SettingsFaultInjector injector;
    {
        std::lock_guard lock(injectorMutex());
        injector = injectorSlot();
    }
    return injector ? injector(step) : 0;
}

// Runs a system call unless the step is made to fail; -1 with errno set on failure.
template <class Call> auto systemStep(SettingsFileStep step, Call call) -> decltype(call()) {
    if (const int fault = injectedFault(step); fault != 0) {
        errno = fault;
        return -1;
    }
    return call();
}

[[noreturn]] void failWithErrno(const std::string& action, const std::filesystem::path& file,
                                int err) {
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

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written =
            systemStep(SettingsFileStep::Write, [&] { return ::write(fd, data, left); });
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

void createFolder(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) failWithErrno("cannot create the folder of", file, ec.value());
}

// The file a settings path names: the path itself, or for a symbolic link the file at the end
// of its chain of links (which need not exist yet). Replacing the end file keeps the links.
std::filesystem::path linkTarget(const std::filesystem::path& file) {
    constexpr int kMaxLinks = 40; // as the system's own limit on a path's links
    std::filesystem::path current = file;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) return current;
            failWithErrno("cannot examine", file, errno);
        }
        if (!S_ISLNK(info.st_mode)) return current;
        if (links == kMaxLinks) failWithErrno("cannot follow", file, ELOOP);
        std::error_code ec;
        std::filesystem::path next = std::filesystem::read_symlink(current, ec);
        if (ec) failWithErrno("cannot follow", file, ec.value());
        current = next.is_absolute() ? next : (folderOf(current) / next).lexically_normal();
    }
}

// Refuses to replace what is at `file` unless it is missing or a regular file that may be
// written. The mode bits are checked, not only the system's answer, so that a file made
// read-only is respected by a process that could write it anyway (root).
void checkReplaceable(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT) return;
        failWithErrno("cannot examine", file, errno);
    }
    if (!S_ISREG(info.st_mode)) failNotRegular(file);
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(file.c_str(), W_OK) != 0) {
        throw SettingsError("settings file " + file.string() +
                                " is read-only; it is left unchanged (make it writable to change "
                                "the settings)",
                            SettingsFault::ReadOnly,
                            std::error_code(EACCES, std::generic_category()));
    }
}

} // namespace

SettingsFaultInjector setSettingsFaultInjector(SettingsFaultInjector injector) {
    std::lock_guard lock(injectorMutex());
    return std::exchange(injectorSlot(), std::move(injector));
}

std::optional<std::string> readSettingsFile(const std::filesystem::path& file) {
    // Non-blocking, so that a FIFO without a writer does not hold the open; it is refused below.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        failWithErrno("cannot open", file, errno);
    }
    struct stat info {};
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
        if (static_cast<off_t>(text.size()) > kMaxSettingsFileSize) failTooLarge(file);
    }
    return text;
}

void replaceSettingsFile(const std::filesystem::path& path, const std::string& text) {
    const std::filesystem::path file = linkTarget(path);
    const std::filesystem::path folder = folderOf(file);
    createFolder(file, folder);
    checkReplaceable(file);

    std::string pattern = (folder / (file.filename().string() + ".tmp-XXXXXX")).string();
    FileDescriptor fd(
        systemStep(SettingsFileStep::CreateTemporary, [&] { return ::mkstemp(pattern.data()); }));
    if (fd.get() < 0) failWithErrno("cannot create a temporary file for", file, errno);
    const std::string temporary = pattern;
    auto fail = [&](const std::string& action) {
        const int err = errno;
        ::unlink(temporary.c_str());
        failWithErrno(action, file, err);
    };

    // Keep the permissions of the file being replaced; a new file is private to its user.
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0) ::fchmod(fd.get(), old.st_mode & 07777);

    if (!writeAll(fd.get(), text)) fail("cannot write");
    if (systemStep(SettingsFileStep::Flush, [&] { return ::fsync(fd.get()); }) != 0)
        fail("cannot flush");
    if (::close(fd.release()) != 0) fail("cannot close");
    if (systemStep(SettingsFileStep::Replace,
                   [&] { return ::rename(temporary.c_str(), file.c_str()); }) != 0)
        fail("cannot replace");

    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

void withSettingsFileLock(const std::filesystem::path& path, const std::function<void()>& update) {
    // The folder of the file written, so that writers through a link and writers of the file
    // itself share one lock.
    const std::filesystem::path file = linkTarget(path);
    const std::filesystem::path folder = folderOf(file);
    createFolder(file, folder);
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) failWithErrno("cannot lock the folder of", file, errno);
    while (systemStep(SettingsFileStep::Lock, [&] { return ::flock(fd.get(), LOCK_EX); }) != 0) {
        if (errno != EINTR) failWithErrno("cannot lock the folder of", file, errno);
    }
    update(); // the lock goes with the descriptor, also when update throws
}

} // namespace korvex::host
