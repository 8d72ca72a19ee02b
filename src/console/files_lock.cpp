// Locks on open record files, whether an open file is still the file of its name, and the
// anchor locks that the suite's stations hold beside an update lock file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/dospath.h"
#include "console/files.h"
#include "console/fs_host.h"
#include "console/unique_fd.h"

namespace con {

namespace {

// One try of a write lock on `length` bytes at `offset` for the open file description of
// `fd` alone.
ByteLock try_ofd_lock(int fd, long long offset, long long length) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(offset);
    lock.l_len = off_t(length);
    lock.l_pid = 0;  // required for open-file-description locks
    int rc;
    do {
        rc = fcntl(fd, F_OFD_SETLK, &lock);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return ByteLock::Granted;
    if (errno == EAGAIN || errno == EACCES) return ByteLock::Busy;
    return ByteLock::Unsupported;
}

// Opens the anchor file `host` for reading and writing: the one there, else a new empty one
// made by an exclusive create (when another process made it first, that one). Never follows
// a symbolic link or waits on a FIFO; anything but a regular file is refused (none).
UniqueFd open_anchor(const std::string& host) {
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    for (int attempt = 0; attempt < 2; ++attempt) {
        UniqueFd fd(open(host.c_str(), kFlags));
        if (!fd && errno == ENOENT) {
            fd = UniqueFd(open(host.c_str(), kFlags | O_CREAT | O_EXCL, 0666));
            if (!fd && errno == EEXIST) continue;  // made meanwhile: open that one
        }
        if (!fd) return {};
        struct stat st;
        if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
        return fd;
    }
    return {};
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
    if (fstat(fd, &open_file) != 0 || open_file.st_nlink == 0) return false;
    if (stat(host.c_str(), &named) != 0) return false;
    return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

ByteLock anchor_try_lock(const std::string& path, int& handle) {
    handle = -1;
    const HostPath hp = host_path(path);
    if (hp.error) return ByteLock::Unsupported;
    UniqueFd fd = open_anchor(hp.path);
    if (!fd) return ByteLock::Unsupported;
    const ByteLock got = try_ofd_lock(fd.get(), 0, 1);
    if (got == ByteLock::Granted) handle = fd.release();
    return got;
}

void anchor_release(int handle) {
    // Closing the holding open releases its lock.
    UniqueFd holder(handle);
}

}  // namespace con
