/*
 * Swaps a file's content by writing a temporary beside it and renaming that over the old file.
 * replaceFile() resolves links, checks the target, then creates, writes, flushes, closes and
 * renames in that order; a failure once the temporary exists, the rename's included, unlinks it
 * and throws. Calls wrapped in systemStep() can be made to fail by the process-wide injector.
 * replaceFile() takes no lock, so writers that must not overlap call it inside the update given to
 * withFolderLock().
 */
#include "core/host/file_replacement.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace korvex::host {

namespace {

std::mutex& injectorMutex() {
    static std::mutex mutex;
    return mutex;
}

FileFaultInjector& injectorSlot() {
    static FileFaultInjector injector;
    return injector;
}

// The errno a test wants the step to fail with; 0 normally.
int injectedFault(FileStep step) {
    FileFaultInjector injector;
    {
        // The injector is copied under the lock but called outside it, so it may itself call
        // setFileFaultInjector() without deadlocking on this non-recursive mutex.
        std::lock_guard lock(injectorMutex());
        injector = injectorSlot();
    }
    return injector ? injector(step) : 0;
}

// Runs a system call unless the step is made to fail; -1 with errno set on failure.
template <class Call> auto systemStep(FileStep step, Call call) -> decltype(call()) {
    if (const int fault = injectedFault(step); fault != 0) {
        errno = fault;
        return -1;
    }
    return call();
}

// Takes the error as a parameter because building the message could change errno. EACCES, EPERM
// and EROFS become ReadOnly; others, such as ENOSPC, become Io.
[[noreturn]] void failWithErrno(const std::string& action, const std::string& kind,
                                const std::filesystem::path& file, int err) {
    const std::error_code code(err, std::generic_category());
    const FileFault fault =
        (err == EACCES || err == EPERM || err == EROFS) ? FileFault::ReadOnly : FileFault::Io;
    throw FileReplaceError(action + " " + kind + " " + file.string() + ": " + code.message(), fault,
                           code);
}

// Sole owner of a descriptor, closed on scope exit. A negative value means it owns nothing, which
// is also the state release() leaves.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written =
            systemStep(FileStep::Write, [&] { return ::write(fd, data, left); });
        if (written < 0) {
            // Interrupted before anything was written, so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // A zero return sets no errno and would loop forever, so it is reported as a full disk.
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        // A write may be partial: if 4 of 10 bytes went out, the next call sends the remaining 6.
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// A bare "a.conf" has an empty parent path, which open() would reject, so it becomes ".".
std::filesystem::path folderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

void makeFolder(const std::filesystem::path& file, const std::filesystem::path& folder,
                const FileReplacement& how) {
    if (!how.createFolder) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) failWithErrno("cannot create the folder of", how.kind, file, ec.value());
}

// Refuses to replace what is at `file` unless it is missing or a regular file that may be
// written. The mode bits are checked, not only the system's answer, so that a file made
// read-only is respected by a process that could write it anyway (root).
void checkReplaceable(const std::filesystem::path& file, const std::string& kind) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT) return;
        failWithErrno("cannot examine", kind, file, errno);
    }
    if (!S_ISREG(info.st_mode))
        throw FileReplaceError(kind + " " + file.string() +
                                   " is not a regular file (a folder, FIFO, device or socket); it "
                                   "is left as it is",
                               FileFault::NotRegular, {});
    // EACCES is left to the check below, which gives the clearer read-only message.
    if (::access(file.c_str(), W_OK) != 0 && errno != EACCES)
        failWithErrno("cannot write", kind, file, errno); // a read-only file system says so
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(file.c_str(), W_OK) != 0)
        throw FileReplaceError(kind + " " + file.string() +
                                   " is read-only; it is left unchanged (make it writable to "
                                   "change it)",
                               FileFault::ReadOnly,
                               std::error_code(EACCES, std::generic_category()));
}

// For "a.conf" this gives ".a.conf." or "a.conf.tmp-".
std::string temporaryPrefix(const std::string& name, FileReplacement::TemporaryNaming naming) {
    return naming == FileReplacement::TemporaryNaming::Hidden ? "." + name + "." : name + ".tmp-";
}

// Whether `entry` is `prefix` and the six letters or digits mkstemp puts after it.
bool isTemporaryName(std::string_view entry, std::string_view prefix) {
    // The exact length keeps longer names out: "a.conf.tmp-Ab12Cd" matches, "a.conf.tmp-Ab12Cd9"
    // does not.
    if (entry.size() != prefix.size() + 6 || !entry.starts_with(prefix)) return false;
    for (char c : entry.substr(prefix.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Strict order: equal times are not before each other, so a temporary stamped exactly at the start
// is kept.
bool before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes the temporaries of `file` that killed writers left: only regular files of our
// naming, owned by this user, last changed before `started`. Best effort: a failure here never
// fails the replacement that has already succeeded.
void removeStaleTemporaries(const std::filesystem::path& folder, const std::string& prefix,
                            const timespec& started) {
    FileDescriptor dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() < 0) return;
    DIR* dir = ::fdopendir(dirFd.get());
    if (dir == nullptr) return;
    // The stream now owns the descriptor and closedir() closes it; without the release it would be
    // closed twice.
    dirFd.release();
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name, prefix)) continue;
        struct stat info {};
        // Not following links means a symbolic link is judged as itself and fails the regular-file
        // test.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        if (!before(info.st_mtim, started)) continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

FileFaultInjector setFileFaultInjector(FileFaultInjector injector) {
    std::lock_guard lock(injectorMutex());
    return std::exchange(injectorSlot(), std::move(injector));
}

std::filesystem::path fileAtEndOfLinks(const std::filesystem::path& path, const std::string& kind) {
    constexpr int kMaxLinks = 40; // as the system's own limit on a path's links
    std::filesystem::path current = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            // A missing target is a valid end of the chain: the file will be created there.
            if (errno == ENOENT) return current;
            failWithErrno("cannot examine", kind, path, errno);
        }
        if (!S_ISLNK(info.st_mode)) return current;
        // Also ends cycles: 40 links are followed, and if the result is still a link the call
        // fails with ELOOP.
        if (links == kMaxLinks) failWithErrno("cannot follow", kind, path, ELOOP);
        std::error_code ec;
        std::filesystem::path next = std::filesystem::read_symlink(current, ec);
        if (ec) failWithErrno("cannot follow", kind, path, ec.value());
        // A relative target counts from the link's own folder, not the working directory: "b" read
        // from /etc/app/a means /etc/app/b.
        current = next.is_absolute() ? next : (folderOf(current) / next).lexically_normal();
    }
}

void replaceFile(const std::filesystem::path& path, std::string_view text,
                 const FileReplacement& how) {
    // Taken before any other step, so that only temporaries older than this whole replacement
    // count as stale.
    timespec started{};
    ::clock_gettime(CLOCK_REALTIME, &started);
    const std::filesystem::path file = fileAtEndOfLinks(path, how.kind);
    const std::filesystem::path folder = folderOf(file);
    makeFolder(file, folder, how);
    checkReplaceable(file, how.kind);

    const std::string prefix = temporaryPrefix(file.filename().string(), how.naming);
    // The temporary sits in the target's folder because rename() cannot cross file systems.
    std::string pattern = (folder / (prefix + "XXXXXX")).string();
    FileDescriptor fd(
        systemStep(FileStep::CreateTemporary, [&] { return ::mkstemp(pattern.data()); }));
    if (fd.get() < 0) failWithErrno("cannot create a temporary file for", how.kind, file, errno);
    // mkstemp() has replaced the X's in the pattern, so this is the real name.
    const std::string temporary = pattern;
    auto fail = [&](const std::string& action) {
        // Saved first, since unlink() may overwrite errno. The helper does not return, because
        // failWithErrno() throws.
        const int err = errno;
        ::unlink(temporary.c_str());
        failWithErrno(action, how.kind, file, err);
    };

    struct stat old {};
    // mkstemp() creates the file as 0600, so an existing file's mode, say 0644, must be copied
    // before the rename. With neither an old file nor newFileMode, 0600 stays.
    if (::stat(file.c_str(), &old) == 0) {
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0) fail("cannot keep the mode of");
    } else if (how.newFileMode) {
        if (::fchmod(fd.get(), *how.newFileMode) != 0) fail("cannot set the mode of");
    }

    if (!writeAll(fd.get(), text)) fail("cannot write");
    // Flushed before the rename, or a crash could leave the new name pointing at content that
    // never reached the disk.
    if (systemStep(FileStep::Flush, [&] { return ::fsync(fd.get()); }) != 0) fail("cannot flush");
    // Released before closing so that the destructor does not close it again when fail() throws.
    // close() can still report a delayed write error.
    if (::close(fd.release()) != 0) fail("cannot close");
    if (systemStep(FileStep::Replace, [&] { return ::rename(temporary.c_str(), file.c_str()); }) !=
        0)
        fail("cannot replace");

    // Flushing the folder makes the rename itself durable. Its result is ignored because the new
    // file is already in place.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    removeStaleTemporaries(folder, prefix, started);
}

void withFolderLock(const std::filesystem::path& path, const FileReplacement& how,
                    const std::function<void()>& update) {
    // The folder of the file written, so that writers through a link and writers of the file
    // itself share one lock.
    const std::filesystem::path file = fileAtEndOfLinks(path, how.kind);
    const std::filesystem::path folder = folderOf(file);
    makeFolder(file, folder, how);
    // The lock needs an open folder, hence makeFolder() first. flock() belongs to this open
    // description, so an update that calls withFolderLock() on the same folder would wait for
    // itself forever.
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) failWithErrno("cannot lock the folder of", how.kind, file, errno);
    while (systemStep(FileStep::Lock, [&] { return ::flock(fd.get(), LOCK_EX); }) != 0) {
        // A signal can interrupt the wait; only other errors give up.
        if (errno != EINTR) failWithErrno("cannot lock the folder of", how.kind, file, errno);
    }
    update(); // the lock goes with the descriptor, also when update throws
}

} // namespace korvex::host
