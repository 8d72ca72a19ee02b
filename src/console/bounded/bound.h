// The one bound of the shared-folder layer: how long the program thread waits for a call on a
// share's file (an open, a create, a look, a lock try, a delete, a close, a read, the start-up
// sweep) after the share last answered it (its start, then each of its steps that returned;
// host_calls.h) before it gives the call up, and how long a share stays known dead after that
// (dead_shares.h). A call of many steps on a slow share that answers each of them is waited
// for; one on a share that stopped answering is given up one bound after its last answer.
#pragma once

#include <chrono>

namespace con {

inline constexpr double kShareBoundSeconds = 2.0;

namespace bounded {
// The bound, kShareBoundSeconds, on the steady clock.
inline std::chrono::steady_clock::duration bound() {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kShareBoundSeconds));
}
}  // namespace bounded

}  // namespace con
