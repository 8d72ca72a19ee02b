// The thread of the bounded calls: resolve, make the call, hand its answer back, or undo what
// it made once it is given up.
#include "console/bounded/bounded_call_worker.h"
#include "console/bounded/turn_slices.h"

#include <algorithm>
#include <thread>

#include "console/bounded/folder_queue.h"
#include "console/bounded/bound.h"
#include "console/bounded/brief_poll.h"
#include "console/bounded/host_calls.h"
#include "console/bounded/owed_deletes.h"
#include "console/dospath.h"
#include "console/fs_host.h"

namespace con::bounded {
namespace {

// One bounded call. The name is resolved afresh each time, as a call on the program thread
// does: a kept resolution could take a file renamed in another case for a missing one, and an
// open that creates would then make a second file.
CallAnswer serve_call(const std::string& path, const HostCall& call,
                      std::atomic<bool>& on_own_file) {
    CallAnswer answer;
    HostPath hp = host_path(path);
    on_own_file.store(hp.own_waits);
    if (hp.error) {
        answer.error = hp.error;
        return answer;
    }
    answer.host = std::move(hp.path);
    call(answer.host, answer);
    return answer;
}

// The one rule for an answer that came after its caller gave up: what that call made goes
// again (the descriptor it opened, closed by its folder's queue and waited for at most
// one bound; the file it created is a delete owed, owed_deletes.h, made while its name still
// leads to that very file, in that folder's order after the closes handed to it before, an
// anchor's among them), and nothing else it met is touched.
void undo_given_up(CallAnswer& answer, const std::string& path) {
    close_in_folder(std::move(answer.descriptor.fd), path, bound());
    if (!answer.made) return;
    const std::string witness =
        answer.witness.empty() ? "" : answer.witness.substr(answer.witness.rfind('/') + 1);
    owe_late_creation(path, *answer.made, witness);
}

// How long each side of the bounded open polls before it sleeps: the thread after an
// answer, for the next open (the table's, then its index's, come one after the other); the
// program thread for the answer, which an open that answers gives within microseconds. A
// station that does not open files does not poll.
constexpr auto kWorkerPoll = std::chrono::microseconds(100);
constexpr auto kCallerPoll = std::chrono::microseconds(50);

// Waits for the next request; false when the thread is to end.
bool next_request(CallWorker& w) {
    const auto asked = [&] {
        return w.abandoned.load() || w.requested.load(std::memory_order_acquire);
    };
    if (!poll_for(kWorkerPoll, asked)) {
        std::unique_lock lock(w.mu);
        w.wake.wait(lock, asked);
    }
    return !w.abandoned.load();
}

void call_worker_loop(std::shared_ptr<CallWorker> w) {
    host::keep_last_answer_in(&w->last_answer);
    while (next_request(*w)) {
        w->requested.store(false, std::memory_order_relaxed);
        w->last_answer.store(host::answer_clock_ns());
        CallAnswer answer = serve_call(w->path, w->call, w->on_own_file);
        w->last_answer.store(0);
        bool wanted = false;
        {
            std::lock_guard lock(w->mu);
            wanted = !w->given_up;
            if (wanted) {
                w->answer = std::move(answer);
                w->answered.store(true, std::memory_order_release);
            }
        }
        if (wanted) {
            w->answer_came.notify_one();  // (no system call unless the program thread sleeps)
            continue;
        }
        // Given up: what the call made is nobody's, and the thread leaves.
        undo_given_up(answer, w->path);
        std::lock_guard lock(w->mu);
        w->given_up = false;
        return;
    }
}

}  // namespace

bool CallWorker::is_given_up() const {
    std::lock_guard lock(mu);
    return given_up;
}

void start_call_worker(const std::shared_ptr<CallWorker>& worker) {
    std::thread(call_worker_loop, worker).detach();
}

bool call_on(CallWorker& w, const std::string& path, HostCall call,
             std::chrono::steady_clock::time_point deadline, CallAnswer& out,
             const std::function<void()>& turn) {
    w.path = path;
    w.call = std::move(call);
    w.on_own_file.store(false);
    w.requested.store(true, std::memory_order_release);
    { std::lock_guard lock(w.mu); }  // a thread about to sleep sees the request or is woken
    w.wake.notify_one();             // (no system call unless it sleeps)
    const auto answered = [&] { return w.answered.load(std::memory_order_acquire); };
    if (!poll_for(kCallerPoll, answered)) {
        std::unique_lock lock(w.mu);
        for (auto until = deadline; !wait_in_turns(lock, w.answer_came, until, answered, turn);) {
            until = std::max(deadline, host::after_last_answer(w.last_answer, bound()));
            if (until <= std::chrono::steady_clock::now()) {
                w.given_up = true;
                return false;
            }
        }
    }
    w.answered.store(false, std::memory_order_relaxed);
    out = std::move(w.answer);
    w.answer = {};
    return true;
}

void abandon(CallWorker& w) {
    w.abandoned.store(true);
    { std::lock_guard lock(w.mu); }
    w.wake.notify_one();
}

}  // namespace con::bounded
