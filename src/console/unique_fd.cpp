/*
 * reset never closes a descriptor it is asked to hold again; close gives back close's errno.
 */
#include "console/unique_fd.h"

#include <unistd.h>

#include <cerrno>

#include "console/bounded/layer.h"

namespace con {

void UniqueFd::reset(int fd) noexcept {
    if (fd_ >= 0 && fd_ != fd) host::close(fd_);
    fd_ = fd;
}

int UniqueFd::close() noexcept {
    const int fd = release();
    if (fd < 0) return 0;
    return host::close(fd) == 0 ? 0 : errno;
}

}  // namespace con
