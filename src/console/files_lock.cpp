// Locks on open record files, and whether an open file is still the file of its name.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "console/files.h"
#include "console/fs_host.h"

namespace con {

ByteLock file_try_lock(int number, long long offset, long long length) {
    int fd = -1;
    std::string host;
    if (!open_file_host(number, fd, host)) return ByteLock::Unsupported;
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

bool file_still_named(int number) {
    int fd = -1;
    std::string host;
    if (!open_file_host(number, fd, host)) return false;
    struct stat open_file, named;
    if (fstat(fd, &open_file) != 0 || open_file.st_nlink == 0) return false;
    if (stat(host.c_str(), &named) != 0) return false;
    return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

}  // namespace con
