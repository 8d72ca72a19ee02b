// The folders' queues of the closes and calls each folder has waiting, and the thread of each
// queue, which makes them.
#include "console/bounded/folder_queue.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "console/bounded/bound.h"
#include "console/bounded/given_up_calls.h"
#include "console/bounded/brief_poll.h"
#include "console/bounded/host_calls.h"
#include "console/bounded/file_key.h"
#include "console/bounded/turn_slices.h"
#include "console/fs_host.h"

namespace con::bounded {

namespace {

// One step of a folder's queue: a descriptor to close, or a call (`fd` -1).
struct Step {
    int fd = -1;
    std::function<void()> call;
};

// One folder's queue: the steps waiting for its thread, and the one in progress. A caller
// that wants its step done waits until `made` reaches the number it was handed under.
struct FolderQueue {
    std::condition_variable wake;  // its thread sleeps on it for the next step
    std::condition_variable done;  // callers sleep on it for their step
    std::deque<Step> steps;
    std::atomic<size_t> queued{0};  // the size of `steps`, for its thread's poll
    std::uint64_t handed = 0;       // steps handed to this folder's queue
    std::uint64_t made = 0;         // steps its thread has made
    bool in_step = false;           // its thread is in a step, since `step_began`
    std::chrono::steady_clock::time_point step_began;
    // When the share last answered the step in progress (its start, then each of its calls
    // that returned; answer_clock_ns, host_calls.h); 0 between steps.
    std::atomic<long long> last_answer{0};
};

// A call of a folder's queue whose caller stopped waiting for it, as the table of calls
// given up sees it (given_up_calls.h) until it has run.
struct QueuedCall final : GivenUpCall {
    std::atomic<bool> ran{false};
    bool is_given_up() const override { return !ran.load(); }
    bool is_over() const override { return ran.load(); }
};

struct Queues {
    std::mutex mu;
    std::map<std::string, std::shared_ptr<FolderQueue>> folders;  // by folder_key (file_key.h)
    // How many queues' threads are in a step now: while none is, no folder's closes pile up,
    // and the question is answered without the lock that those threads take.
    std::atomic<int> in_step_now{0};
};

Queues& queues() {
    static Queues* c = new Queues;  // the threads may outlive the statics
    return *c;
}

// A queue's thread that has had nothing to make for this long ends; the next step in its
// folder starts another.
constexpr auto kQueueIdle = std::chrono::seconds(30);
// After a step the queue's thread polls this long for the next before it sleeps: a file's
// close comes a few microseconds after the next open (a table's, then its index's), and waking
// a sleeping thread for each costs more than the close.
constexpr auto kQueuePoll = std::chrono::microseconds(100);

void queue_loop(std::string folder, std::shared_ptr<FolderQueue> mine) {
    host::keep_last_answer_in(&mine->last_answer);
    Queues& c = queues();
    std::unique_lock lock(c.mu);
    for (;;) {
        if (mine->steps.empty()) {
            lock.unlock();
            poll_for(kQueuePoll, [&] { return mine->queued.load() > 0; });
            lock.lock();
        }
        if (!mine->wake.wait_for(lock, kQueueIdle, [&] { return !mine->steps.empty(); })) {
            c.folders.erase(folder);
            return;
        }
        Step step = std::move(mine->steps.front());
        mine->steps.pop_front();
        mine->queued.store(mine->steps.size());
        mine->in_step = true;
        mine->step_began = std::chrono::steady_clock::now();
        c.in_step_now.fetch_add(1);
        mine->last_answer.store(host::answer_clock_ns());
        lock.unlock();
        if (step.fd >= 0) host::close(step.fd);
        else step.call();
        step = {};  // what the call holds goes outside the lock
        mine->last_answer.store(0);
        lock.lock();
        mine->in_step = false;
        c.in_step_now.fetch_sub(1);
        ++mine->made;
        mine->done.notify_all();
    }
}

}  // namespace

namespace {

// Hands `step` to the queue of the folder of `path`, after every step handed to it before,
// and waits at most `wait` for it.
StepEnd hand_to_folder(Step step, const std::string& path,
                       std::chrono::steady_clock::duration wait) {
    Queues& c = queues();
    const std::string folder = folder_key(path);
    std::unique_lock lock(c.mu);
    auto found = c.folders.find(folder);
    if (found == c.folders.end()) {
        try {
            auto started = std::make_shared<FolderQueue>();
            std::thread(queue_loop, folder, started).detach();
            found = c.folders.emplace(folder, std::move(started)).first;
        } catch (const std::system_error&) {
            lock.unlock();
            // No thread to spare: made here.
            if (step.fd >= 0) host::close(step.fd);
            else step.call();
            return StepEnd::Made;
        }
    }
    const std::shared_ptr<FolderQueue> mine = found->second;
    mine->steps.push_back(std::move(step));
    mine->queued.store(mine->steps.size());
    const std::uint64_t number = ++mine->handed;
    mine->wake.notify_one();
    if (wait <= wait.zero()) return StepEnd::GivenUp;
    // Its own step is out once every step before it is made.
    const auto behind = [&] { return mine->made + 1 < number; };
    // Until `wait` after the share's last answer to the queue's thread, when that is later: a step of
    // many calls on a share that answers each of them is waited for.
    const auto ran = [&] { return mine->made >= number; };
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (auto until = deadline; !wait_in_turns(lock, mine->done, until, ran);) {
        until = std::max(deadline, host::after_last_answer(mine->last_answer, wait));
        if (until <= std::chrono::steady_clock::now())
            return behind() ? StepEnd::Behind : StepEnd::GivenUp;
    }
    return StepEnd::Made;
}

}  // namespace

StepEnd close_in_folder(UniqueFd fd, const std::string& path,
                        std::chrono::steady_clock::duration wait) {
    if (!fd) return StepEnd::Made;
    return hand_to_folder({fd.release(), {}}, path, wait);
}

StepEnd call_in_folder(std::function<void()> call, const std::string& path,
                       std::chrono::steady_clock::duration wait) {
    const auto out = std::make_shared<QueuedCall>();
    const auto run = [out, call = std::move(call)] {
        call();
        out->ran.store(true);
    };
    const StepEnd end = hand_to_folder({-1, run}, path, wait);
    if (end == StepEnd::Made) return end;
    if (!out->ran.load()) note_given_up(path, out);
    return out->ran.load() ? StepEnd::Made : end;
}

bool queue_piles_up(const std::string& path) {
    Queues& c = queues();
    if (c.in_step_now.load() == 0) return false;
    const std::string folder = folder_key(path);
    std::lock_guard lock(c.mu);
    const auto found = c.folders.find(folder);
    if (found == c.folders.end()) return false;
    const FolderQueue& f = *found->second;
    return f.in_step && std::chrono::steady_clock::now() - f.step_began >= bound() &&
           f.steps.size() + 1 >= size_t(kMaxWaitingCloses);
}

}  // namespace con::bounded
