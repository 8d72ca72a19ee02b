#include "console/file_changes.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "console/bounded/layer.h"

namespace con {

namespace {

// What a write to the file, or a change of its length or links, tells.
constexpr uint32_t kWatched = IN_MODIFY | IN_ATTRIB;

// Reads what is waiting on a descriptor that does not block; false when nothing was.
bool drain(int fd) {
    alignas(inotify_event) char buf[4096];
    bool any = false;
    for (;;) {
        const ssize_t n = host::read(fd, buf, sizeof buf);
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return any;
    }
}

// Whether the events waiting on `fd` say the watch was removed (IN_IGNORED); they are taken.
bool drain_notices(int fd, bool& removed) {
    alignas(inotify_event) char buf[4096];
    bool any = false;
    for (;;) {
        const ssize_t n = host::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return any;
        any = true;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->mask & IN_IGNORED) removed = true;
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
}

}  // namespace

FileChanges::FileChanges() { wakes_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

FileChanges::~FileChanges() {
    stop_notices();
    if (wakes_ >= 0) host::close(wakes_);
}

void FileChanges::stop_notices() {
    if (notices_ >= 0) host::close(notices_);
    notices_ = -1;
}

bool FileChanges::watch(const RangeReader& file) {
    stop_notices();
    const int fd = file.descriptor();
    struct stat st;
    if (fd < 0 || host::fstat(fd, &st) != 0) return false;
    if (bounded::device_on_another_machine(st.st_dev)) return false;
    notices_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notices_ < 0) return false;
    // The open file itself, whatever name it has now.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (inotify_add_watch(notices_, self.c_str(), kWatched) < 0) stop_notices();
    return gives_notices();
}

FileChanges::Woke FileChanges::wait(double seconds) {
    pollfd fds[2] = {{wakes_, POLLIN, 0}, {notices_, POLLIN, 0}};
    const int count = notices_ >= 0 ? 2 : 1;
    const int ms = seconds < 0 ? -1 : int(seconds * 1000 + 0.5);
    for (;;) {
        const int rc = poll(fds, nfds_t(count), ms);
        if (rc < 0 && errno == EINTR) continue;  // the wait starts again, a little longer
        if (rc <= 0) return Woke::TimedOut;
        if (count == 2 && fds[1].revents != 0) {
            bool removed = (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
            drain_notices(notices_, removed);
            if (removed) stop_notices();
            return Woke::Changed;
        }
        if (drain(wakes_)) return Woke::Woken;
        if (fds[0].revents & (POLLERR | POLLNVAL)) return Woke::TimedOut;
    }
}

void FileChanges::wake() {
    const uint64_t one = 1;
    while (host::write(wakes_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

}  // namespace con
