/*
 * Wraps a file descriptor for writing at explicit offsets and keeps the file's size in step with
 * what was written. append() builds on writeAt() and cuts the file back when that fails, so size_
 * marks the end of the last complete piece. open() has to succeed before the reading and writing
 * methods are used. Failures come back as a LogFailure built from the system's error number,
 * except in readAt(), which answers nothing.
 */
#include "blocks/log_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace korvex::blocks {

LogFailure systemFailure(std::string_view what, const std::string& path, int error) {
    return {error, std::string(what) + " \"" + path +
                       "\": " + std::error_code(error, std::generic_category()).message()};
}

LogFile::~LogFile() {
    close();
}

void LogFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

std::optional<LogFailure> LogFile::open(const std::string& path, bool truncate) {
    // fd_ is set only at the end, so a failed open leaves the object closed.
    close();
    path_ = path;
    if (path.empty()) return LogFailure{ENOENT, "The Logger's Path is empty."};
    int flags = O_RDWR | O_CREAT | O_CLOEXEC;
    if (truncate) flags |= O_TRUNC;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return systemFailure("Cannot open", path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : (errno ? errno : EINVAL);
        ::close(fd);
        return systemFailure("Cannot open", path, error);
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
    return std::nullopt;
}

std::optional<LogFailure> LogFile::writeAt(std::uint64_t offset, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pwrite may take fewer bytes than asked, so the loop goes on from `done`; an interrupted
        // call is repeated.
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return systemFailure("Cannot write", path_, errno);
        }
        // No progress without an error would loop forever, so it is reported as a full disk.
        if (n == 0) return systemFailure("Cannot write", path_, ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    // With a size of 100, 10 bytes at 40 leave it at 100, and 10 bytes at 95 make it 105.
    if (offset + bytes.size() > size_) size_ = offset + bytes.size();
    return std::nullopt;
}

std::optional<LogFailure> LogFile::append(std::string_view bytes) {
    const std::uint64_t before = size_;
    std::optional<LogFailure> failure = writeAt(before, bytes);
    if (failure) {
        // No half row stays behind.
        (void)::ftruncate(fd_, static_cast<off_t>(before));
        size_ = before;
    }
    return failure;
}

std::optional<std::string> LogFile::readAt(std::uint64_t offset, std::size_t count) const {
    std::string out(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::pread(fd_, out.data() + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        // End of file: 20 bytes asked at 90 of a 100-byte file come back as 10.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    return out;
}

std::optional<LogFailure> LogFile::truncate(std::uint64_t size) {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        return systemFailure("Cannot write", path_, errno);
    size_ = size;
    return std::nullopt;
}

} // namespace korvex::blocks
