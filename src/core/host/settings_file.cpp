#include "core/host/settings_file.h"

#include "core/host/settings_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex::host {

namespace {

constexpr off_t kMaxSettingsFileSize = 64 * 1024 * 1024;

std::string describeErrno(const std::string& action, const std::filesystem::path& file, int err) {
    return action + " settings file " + file.string() + ": " + std::strerror(err);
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
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::optional<std::string> readSettingsFile(const std::filesystem::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw SettingsError(describeErrno("cannot open", file, errno));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throw SettingsError(describeErrno("cannot read", file, errno));
    if (!S_ISREG(info.st_mode))
        throw SettingsError("settings file " + file.string() + " is not a regular file");
    if (info.st_size > kMaxSettingsFileSize) {
        throw SettingsError("settings file " + file.string() + " is too large");
    }
    std::string text;
    char buffer[16384];
    while (true) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw SettingsError(describeErrno("cannot read", file, errno));
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (static_cast<off_t>(text.size()) > kMaxSettingsFileSize) {
            throw SettingsError("settings file " + file.string() + " is too large");
        }
    }
    return text;
}

void replaceSettingsFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        throw SettingsError("cannot create the folder of settings file " + file.string() + ": " +
                            ec.message());
    }

    std::string pattern = (folder / (file.filename().string() + ".tmp-XXXXXX")).string();
    FileDescriptor fd(::mkstemp(pattern.data()));
    if (fd.get() < 0)
        throw SettingsError(describeErrno("cannot create a temporary file for", file, errno));
    const std::string temporary = pattern;
    auto fail = [&](const std::string& action) {
        int err = errno;
        ::unlink(temporary.c_str());
        throw SettingsError(describeErrno(action, file, err));
    };

    // Keep the permissions of the file being replaced; a new file is private to its user.
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0) ::fchmod(fd.get(), old.st_mode & 07777);

    if (!writeAll(fd.get(), text)) fail("cannot write");
    if (::fsync(fd.get()) != 0) fail("cannot flush");
    if (::close(fd.release()) != 0) fail("cannot close");
    if (::rename(temporary.c_str(), file.c_str()) != 0) fail("cannot replace");

    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

void withSettingsFileLock(const std::filesystem::path& file, const std::function<void()>& update) {
    std::filesystem::path folder = file.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    std::filesystem::path lockPath = file;
    lockPath += ".lock";
    FileDescriptor fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (fd.get() < 0) throw SettingsError(describeErrno("cannot lock", file, errno));
    while (::flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) throw SettingsError(describeErrno("cannot lock", file, errno));
    }
    update(); // the lock goes with the descriptor, also when update throws
}

} // namespace korvex::host
