// The start-up sweep on a thread of its own, given up after its bound.
#include "console/bounded/bounded_sweep.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "console/bounded/dead_shares.h"
#include "console/bounded/given_up_calls.h"
#include "console/bounded/host_calls.h"
#include "console/bounded/refusal.h"

namespace con {

namespace {

// A sweep on its thread, as the table of given-up calls sees it once its caller went on: given
// up until it has finished.
struct GivenUpSweep final : bounded::GivenUpCall {
    mutable std::mutex mu;
    std::condition_variable cv;
    bool finished = false;  // under `mu`
    // When the share last answered the sweep (host_calls.h); 0 once it has finished.
    std::atomic<long long> last_answer{host::answer_clock_ns()};
    bool is_given_up() const override { return !is_over(); }
    bool is_over() const override {
        std::lock_guard<std::mutex> lock(mu);
        return finished;
    }
};

}  // namespace

bool sweep_temporaries_within(const std::string& dos_folder, double seconds,
                              const SweepOptions& options) {
    if (!may_call_on(dos_folder)) return false;
    auto done = std::make_shared<GivenUpSweep>();
    SweepOptions chosen = options;
    if (chosen.owner.empty()) chosen.owner = temporary_owner();
    try {
        std::thread([done, dos_folder, chosen] {
            host::keep_last_answer_in(&done->last_answer);
            sweep_temporaries(dos_folder, chosen);
            done->last_answer.store(0);
            std::lock_guard<std::mutex> lock(done->mu);
            done->finished = true;
            done->cv.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return false;  // no thread to spare: the folder is swept at a later start
    }
    {
        // Until `seconds` after the share last answered the sweep, when that is later: a
        // sweep of a share that answers each of its calls is waited for.
        const auto span = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds));
        const auto deadline = std::chrono::steady_clock::now() + span;
        std::unique_lock<std::mutex> lock(done->mu);
        for (auto until = deadline;;) {
            if (done->cv.wait_until(lock, until, [&] { return done->finished; })) return true;
            until = std::max(deadline, host::after_last_answer(done->last_answer, span));
            if (until <= std::chrono::steady_clock::now()) break;
        }
    }
    // Until it has finished, nothing else is made in the folder: the sweep's renames would
    // meet it.
    note_dead_share(dos_folder);
    bounded::note_given_up_folder(dos_folder, done);
    return false;
}

}  // namespace con
