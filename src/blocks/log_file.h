#pragma once
// The file a Logger writes: opened as given (created, truncated or appended to), written only
// in whole pieces. A write that cannot be completed is cut back off, so the file never holds a
// half-written row; every write goes straight to the system, so a killed process loses no
// complete row.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::blocks {

// Why the log could not be written: the system's error number (or EINVAL for a file whose
// content does not fit) and a sentence with the path and the system's reason.
struct LogFailure {
    int code = 0;
    std::string reason;
};

// "Cannot open "/tmp/x.csv": Permission denied"
LogFailure systemFailure(std::string_view what, const std::string& path, int error);

class LogFile {
public:
    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens for writing, creating the file; `truncate` empties it. Closes a file open before.
    std::optional<LogFailure> open(const std::string& path, bool truncate);
    bool isOpen() const { return fd_ >= 0; }
    void close();
    const std::string& path() const { return path_; }
    std::uint64_t size() const { return size_; }

    // Appends all of `bytes` at the end, or on failure cuts the file back to its old size.
    std::optional<LogFailure> append(std::string_view bytes);
    // Overwrites bytes at `offset` (inside the file).
    std::optional<LogFailure> writeAt(std::uint64_t offset, std::string_view bytes);
    // Reads up to `count` bytes at `offset`.
    std::optional<std::string> readAt(std::uint64_t offset, std::size_t count) const;
    std::optional<LogFailure> truncate(std::uint64_t size);

private:
    int fd_ = -1;
    std::string path_;
    std::uint64_t size_ = 0;
};

} // namespace korvex::blocks
