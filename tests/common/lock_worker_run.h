// The lock worker (tests/support/workers/lock_worker.cpp) as the tests start it, and the
// counter it keeps in the first bytes of its data file.
#pragma once

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "support/fixtures.h"
#include "support/process.h"

namespace lock_worker_run {

inline std::string Worker() { return testing_support::built_programs_folder() + "/lock_worker"; }

// The counter in the data file at host path `data` (0 while it is missing or short).
inline long long Counter(const std::string& data) {
    const std::string bytes = testing_support::read_file(data);
    long long counter = 0;
    if (bytes.size() >= sizeof counter) std::memcpy(&counter, bytes.data(), sizeof counter);
    return counter;
}

// Waits at most `seconds` (real time) for `done`, a station's doing; whether it came true.
inline bool Within(double seconds, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace lock_worker_run
