#include "console/window/wake.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>

#include "console/bounded/layer.h"

namespace con::window {

namespace {
constexpr int kFallbackMs = 16;
}  // namespace

Waker::Waker() : event_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void Waker::notify() {
    if (pending_.exchange(true, std::memory_order_acq_rel)) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = host::write(event_fd_.get(), &one, sizeof one);
}

Waker::Woken Waker::wait(int fd, double seconds) {
    // Milliseconds rounded up: a wait that ends early would find the blink edge not yet
    // passed and wait again.
    int timeout = seconds < 0 ? -1 : static_cast<int>(std::ceil(seconds * 1000));
    // Without an event counter (no descriptor left) the model is looked at every frame.
    if (!event_fd_ && (timeout < 0 || timeout > kFallbackMs)) timeout = kFallbackMs;
    pollfd fds[2] = {{fd, POLLIN, 0}, {event_fd_.get(), POLLIN, 0}};
    int n;
    do n = poll(fds, 2, timeout);
    while (n < 0 && errno == EINTR);
    Woken woken = Woken::Deadline;
    if (n > 0 && fds[1].revents) {
        // Cleared before the caller looks at the model: a change after this wakes the
        // next wait.
        uint64_t count;
        [[maybe_unused]] const ssize_t r = host::read(event_fd_.get(), &count, sizeof count);
        pending_.store(false, std::memory_order_release);
        woken = Woken::Notified;
    }
    if (n > 0 && fds[0].revents) woken = Woken::Input;
    return woken;
}

}  // namespace con::window
