// The layer's waits inside a work in turns with the program thread (console/turns.h): a wait
// for a call's answer, or for a step of a folder's queue, is made in slices with a turn point
// between them, so that the program's screens answer their keys while a call of the work is
// out. Outside a work a wait is one sleep, as ever.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "console/turns.h"

namespace con::bounded {

inline constexpr std::chrono::milliseconds kTurnSlice{50};

// Waits on `cv` (under `lock`) for `done` until `until`. Inside a work the wait ends at the
// latest one slice from now and, when `until` is still to come, makes a turn point with `lock`
// let go around `aside` (what the caller puts aside while the program thread has the turn),
// then reports not done: the caller looks at the time again, and a turn that lasted long
// finds the answer that came meanwhile. True once `done`.
template <class Done, class Aside>
bool wait_in_turns(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                   std::chrono::steady_clock::time_point until, const Done& done,
                   const Aside& aside) {
    if (!in_turns()) return cv.wait_until(lock, until, done);
    const auto slice_end = std::min(until, std::chrono::steady_clock::now() + kTurnSlice);
    if (cv.wait_until(lock, slice_end, done)) return true;
    if (slice_end >= until) return false;
    lock.unlock();
    aside();
    lock.lock();
    return done();
}

template <class Done>
bool wait_in_turns(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                   std::chrono::steady_clock::time_point until, const Done& done) {
    return wait_in_turns(lock, cv, until, done, [] { turn_point(); });
}

}  // namespace con::bounded
