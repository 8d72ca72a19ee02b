// The start-up sweep on a thread of its own, given up after its bound.
#include "console/bounded/bounded_sweep.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "console/bounded/dead_shares.h"
#include "console/bounded/given_up_calls.h"
#include "console/bounded/refusal.h"

namespace con {

namespace {

// A sweep on its thread, as the table of given-up calls sees it once its caller went on: given
// up until it has finished.
struct GivenUpSweep final : bounded::GivenUpCall {
    mutable std::mutex mu;
    std::condition_variable cv;
    bool finished = false;  // under `mu`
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
            sweep_temporaries(dos_folder, chosen);
            std::lock_guard<std::mutex> lock(done->mu);
            done->finished = true;
            done->cv.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return false;  // no thread to spare: the folder is swept at a later start
    }
    {
        std::unique_lock<std::mutex> lock(done->mu);
        if (done->cv.wait_for(lock, std::chrono::duration<double>(seconds),
                              [&] { return done->finished; }))
            return true;
    }
    // Until it has finished, nothing else is made in the folder: the sweep's renames would
    // meet it.
    note_dead_share(dos_folder);
    bounded::note_given_up_folder(dos_folder, done);
    return false;
}

}  // namespace con
