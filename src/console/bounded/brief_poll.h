// A brief poll before a sleep: a thread that expects what it waits for within microseconds
// (the other side of a hand-off is running) looks for it for a short while before it sleeps
// on its condition variable, so that back-to-back hand-offs pass between two running threads
// without a wake-up each way. Never a loop while idle: each poll ends after its span.
#pragma once

#include <sched.h>

#include <chrono>

namespace con {

// One step of a poll: lets the other hyper-thread of the core run, and now and then any
// thread waiting for this processor (a machine of one or two processors is not held up).
inline void poll_pause(unsigned step) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
    if (step % 64 == 63) sched_yield();
}

// Polls `done` for at most `span`; whether it came true.
template <class Done>
bool poll_for(std::chrono::steady_clock::duration span, const Done& done) {
    const auto until = std::chrono::steady_clock::now() + span;
    for (unsigned step = 0;; ++step) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        poll_pause(step);
    }
}

}  // namespace con
