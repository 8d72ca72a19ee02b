// The window thread's sleep: it waits until the X connection has input (keys, exposure,
// resizing, closing), the program changed the screen model or ended (notify()), or the
// next blink edge comes, instead of looking at the model on a timer.
#pragma once

#include <atomic>

#include "console/unique_fd.h"

namespace con::window {

class Waker {
public:
    Waker();
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;

    // Any thread: ends the present wait, or the next one at once. Calls before the wait
    // ends count as one, and only the first of them makes a system call.
    void notify();

    enum class Woken { Input, Notified, Deadline };
    // Waits until `fd` can be read, notify() was called, or `seconds` have passed
    // (negative: no deadline). Input wins when several hold. Every wait uses up the
    // notifies before it: the caller looks at the model after each wait.
    Woken wait(int fd, double seconds);

private:
    UniqueFd event_fd_;
    std::atomic<bool> pending_{false};
};

}  // namespace con::window
