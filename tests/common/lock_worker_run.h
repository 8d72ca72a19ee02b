// The lock worker (tests/support/workers/lock_worker.cpp) as the tests start it, and the
// counter it keeps in the first bytes of its data file.
#pragma once

#include <cstring>
#include <string>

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

}  // namespace lock_worker_run
