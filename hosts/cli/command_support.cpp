/*
 * Gives the subcommands one way to report errors and to read and write whole files. A failed step
 * throws CommandError, with the system's reason added by failWith, and runCommand turns it into a
 * line on stderr and an exit status. Open files are held by a unique_ptr, so a throw in mid-read
 * still closes them.
 */
#include "commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include <sys/stat.h>

namespace korvex::cli {
namespace {

constexpr long kMaxInputBytes = 256L << 20;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void failWith(const char* what, const std::string& path, int error) {
    throw CommandError{std::string(what) + " " + path + ": " + std::strerror(error)};
}

} // namespace

int runCommand(std::string_view command, const std::function<void()>& work) {
    std::string message;
    try {
        work();
        return kExitOk;
    } catch (const CommandError& e) {
        message = e.message;
    } catch (const std::exception& e) {
        message = e.what();
    }
    // The precision in "%.*s" is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "korvex %.*s: %s\n", static_cast<int>(command.size()), command.data(),
                 message.c_str());
    return kExitFailure;
}

void writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    struct stat before {};
    // Asked before fopen, because "wb" creates a missing file and the answer would then come too
    // late.
    const bool existed = ::stat(path.c_str(), &before) == 0;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) failWith("cannot write", path, errno);
    // A file this call created and could not write whole (a full disk) is not left behind; an
    // existing file, a device or a pipe is never removed.
    auto fail = [&](int error) {
        struct stat after {};
        if (!existed && ::stat(path.c_str(), &after) == 0 && S_ISREG(after.st_mode))
            std::remove(path.c_str());
        failWith("cannot write", path, error);
    };
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        // The reason is saved first, since closing the file may overwrite errno.
        const int error = errno;
        file.reset();
        fail(error);
    }
    // release() keeps the deleter from closing the file a second time. The result counts because
    // buffered bytes may reach the disk only here.
    if (std::fclose(file.release()) != 0) fail(errno);
}

void writeOutputFile(const std::string& path, std::string_view text) {
    writeOutputFile(path,
                    std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string readInputFile(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) failWith("cannot read", path, errno);
    std::string data;
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        // Checked before appending, so `data` never exceeds the limit; exactly 256 MiB still
        // passes.
        if (data.size() + n > static_cast<std::size_t>(kMaxInputBytes))
            throw CommandError{"cannot read " + path + ": larger than 256 MiB"};
        data.append(buffer, n);
    }
    if (std::ferror(file.get())) failWith("cannot read", path, errno);
    return data;
}

} // namespace korvex::cli
