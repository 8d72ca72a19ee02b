// Locks on open record files, whether an open file is still the file of its name, and the
// anchor locks that the suite's stations hold beside an update lock file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "console/bounded/layer.h"
#include "console/dospath.h"
#include "console/files.h"
#include "console/fs_host.h"
#include "console/runtime.h"
#include "console/unique_fd.h"

namespace con {

namespace {

// One try of a write lock on `length` bytes at `offset` for the open file description of
// `fd` alone. `error` gets the errno of a try that was neither granted nor busy.
ByteLock try_ofd_lock(int fd, long long offset, long long length, int* error = nullptr) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(offset);
    lock.l_len = off_t(length);
    lock.l_pid = 0;  // required for open-file-description locks
    int rc;
    do {
        rc = host::fcntl_lock(fd, F_OFD_SETLK, &lock);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return ByteLock::Granted;
    if (errno == EAGAIN || errno == EACCES) return ByteLock::Busy;
    if (error) *error = errno;
    return ByteLock::Unsupported;
}

// What open_anchor says of a name that is no regular file (no errno says it).
constexpr int kNoRegularFile = -1;

// The answers of a lock call that mean the file system takes no byte-range locks.
bool no_lock_support(int error) {
    return error == EINVAL || error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP;
}

// Opens the anchor file `host` for reading and writing, made empty when missing: one open,
// which never follows a symbolic link and never waits (a FIFO opens at once and is refused
// as anything but a regular file is). Every station must open it for writing to lock it, so
// a new anchor is readable and writable by all whatever the umask. None, with `error` set,
// when it cannot be used.
UniqueFd open_anchor(const std::string& host, int& error) {
    constexpr int kFlags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    UniqueFd fd(host::open(host.c_str(), kFlags, 0666));
    if (!fd) {
        error = errno;
        return {};
    }
    struct stat st;
    if (host::fstat(fd.get(), &st) != 0) {
        error = errno;
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        error = kNoRegularFile;
        return {};
    }
    // Made by this process (or an earlier one of this user) under a umask: opened up to all.
    constexpr mode_t kAll = 0666;
    if ((st.st_mode & kAll) != kAll && st.st_uid == geteuid()) host::fchmod(fd.get(), kAll);
    return fd;
}

// Says once per anchor on standard error that it could not be used and why: the update lock
// is then taken as where the folder takes no byte-range locks.
void say_unusable(const std::string& path, int error) {
    static std::mutex* said_mutex = new std::mutex;
    static std::set<std::string>* said = new std::set<std::string>;
    {
        std::lock_guard<std::mutex> lock(*said_mutex);
        if (!said->insert(path).second) return;
    }
    const char* why = error == kNoRegularFile ? "not a regular file" : std::strerror(error);
    std::fprintf(stderr,
                 "%s: the lock anchor %s cannot be used (%s): a lock held there is taken over "
                 "after 5 seconds\n",
                 program_name().c_str(), path.c_str(), why);
}

}  // namespace

ByteLock file_try_lock(int number, long long offset, long long length) {
    int fd = -1;
    std::string host;
    if (!open_file_host(number, fd, host)) return ByteLock::Unsupported;
    return try_ofd_lock(fd, offset, length);
}

bool file_still_named(int number) {
    int fd = -1;
    std::string host;
    if (!open_file_host(number, fd, host)) return false;
    struct stat open_file, named;
    if (host::fstat(fd, &open_file) != 0 || open_file.st_nlink == 0) return false;
    if (host::stat(host.c_str(), &named) != 0) return false;
    return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

ByteLock unresolved_anchor(const std::string& path) {
    say_unusable(path, ENOENT);
    return ByteLock::Unsupported;
}

ByteLock host_anchor_try_lock(const std::string& host, UniqueFd& holder) {
    holder.reset();
    int error = 0;
    UniqueFd fd = open_anchor(host, error);
    if (!fd) {
        say_unusable(host, error);
        return ByteLock::Unsupported;
    }
    const ByteLock got = try_ofd_lock(fd.get(), 0, 1, &error);
    if (got == ByteLock::Granted) holder = std::move(fd);
    if (got == ByteLock::Unsupported && !no_lock_support(error)) say_unusable(host, error);
    return got;
}

ByteLock anchor_try_lock(const std::string& path, UniqueFd& holder) {
    holder.reset();
    const HostPath hp = host_path(path);
    if (hp.error) return unresolved_anchor(path);
    return host_anchor_try_lock(hp.path, holder);
}

}  // namespace con
