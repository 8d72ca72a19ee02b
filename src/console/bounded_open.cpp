// The bounded open's program side: one worker for each path, a bounded wait for its answer,
// and the binding of the descriptor it hands back. The workers are the bounded reader's
// (bounded_worker.cpp).
#include "console/bounded_open.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "console/bounded_worker.h"
#include "console/dospath.h"
#include "console/errors.h"
#include "console/fs_host.h"
#include "console/state_registry.h"

namespace con {

using bounded::Hub;
using bounded::OpenAsked;
using bounded::Outcome;
using bounded::Worker;

namespace {

// The workers of the bounded open, by path. Never destroyed: detached workers hold the hub.
struct Opens {
    std::mutex mu;  // one bounded open at a time: the hub counts one pass
    std::shared_ptr<Hub> hub = std::make_shared<Hub>();
    std::map<std::string, std::shared_ptr<Worker>> workers;
};

Opens& opens() {
    static Opens* o = new Opens;
    return *o;
}

// The worker of `path`, started when there is none; null when no thread can start.
std::shared_ptr<Worker> worker_of(Opens& o, const std::string& path) {
    std::shared_ptr<Worker>& w = o.workers[path];
    if (w) return w;
    try {
        auto started = std::make_shared<Worker>(o.hub, path);
        bounded::start_worker(started);
        w = std::move(started);
    } catch (const std::system_error&) {
        o.workers.erase(path);
        return nullptr;
    }
    return w;
}

// Asks the worker for the open and waits at most kBoundedOpenSeconds. True with the
// outcome when it answered; false when it did not (its answer is then unwanted) or is
// still out from an earlier open.
bool open_on_worker(Opens& o, Worker& w, const OpenAsked& asked, Outcome& out) {
    {
        std::lock_guard lock(w.mu);
        if (w.unwanted) return false;
        o.hub->add_read();
        w.asked = asked;
        w.requested = true;
        w.pass = o.hub->pass();
    }
    bounded::run_beside_the_caller(w);
    w.wake.notify_one();
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(kBoundedOpenSeconds));
    o.hub->wait_until(deadline);
    o.hub->next_pass();
    std::lock_guard lock(w.mu);
    if (!w.finished) {
        w.unwanted = true;
        return false;
    }
    w.finished = false;
    out = std::move(w.outcome);
    w.outcome = {};
    return true;
}

// One call of a thread of its own (an exclusive create, a look at a folder), shared by the
// program thread and that thread.
struct CallJob {
    std::mutex mu;
    std::condition_variable done_cv;
    bool done = false;      // the call has ended (and what it made late is gone again)
    bool given_up = false;  // nobody waits for it any more
    int error = 0;
    bool existed = false;
};

// The calls given up while still out, by path.
struct Calls {
    std::mutex mu;
    std::map<std::string, std::shared_ptr<CallJob>> out;
};

Calls& calls() {
    static Calls* c = new Calls;
    return *c;
}

// Whether a call on `path` given up earlier is still out.
bool call_still_out(const std::string& path) {
    Calls& c = calls();
    std::lock_guard guard(c.mu);
    auto found = c.out.find(path);
    if (found == c.out.end()) return false;
    {
        std::lock_guard lock(found->second->mu);
        if (!found->second->done) return true;
    }
    c.out.erase(found);
    return false;
}

// What a bounded call does on the host name: its error (0 when it did it) and whether the
// name was taken; `undo` puts right what a call that came too late did.
using HostCall = std::function<int(const std::string& host, bool& existed)>;
using HostUndo = std::function<void(const std::string& host)>;

void run_call(const std::shared_ptr<CallJob>& job, const std::string& path, const HostCall& call,
              const HostUndo& undo) {
    const HostPath hp = host_path(path);
    bool existed = false;
    const int error = hp.error ? hp.error : call(hp.path, existed);
    {
        std::lock_guard lock(job->mu);
        job->error = error;
        job->existed = existed;
        if (!job->given_up) {
            job->done = true;
            job->done_cv.notify_all();
            return;
        }
    }
    if (!hp.error && undo) undo(hp.path);
    std::lock_guard lock(job->mu);
    job->done = true;
}

// Runs `call` on the name of `path` on a thread of its own and waits at most
// kBoundedOpenSeconds for it. False (error 71 raised at `place`) when it did not answer, or
// while an earlier call on `path` is still out; else true with its outcome in `job`.
bool call_bounded(const std::string& path, const std::string& place, HostCall call, HostUndo undo,
                  std::shared_ptr<CallJob>& job) {
    if (call_still_out(path)) {
        raise_error(err::DiskNotReady, place);
        return false;
    }
    job = std::make_shared<CallJob>();
    try {
        std::thread(run_call, job, path, std::move(call), std::move(undo)).detach();
    } catch (const std::system_error&) {
        raise_error(err::DiskNotReady, place);
        return false;
    }
    std::unique_lock lock(job->mu);
    if (job->done_cv.wait_for(lock, std::chrono::duration<double>(kBoundedOpenSeconds),
                              [&] { return job->done; }))
        return true;
    job->given_up = true;
    lock.unlock();
    Calls& c = calls();
    std::lock_guard guard(c.mu);
    c.out[path] = job;
    raise_error(err::DiskNotReady, place);
    return false;
}

void abandon_all_opens() {
    Opens& o = opens();
    std::lock_guard guard(o.mu);
    for (auto& [path, w] : o.workers) {
        {
            std::lock_guard lock(w->mu);
            w->abandoned = true;
        }
        w->wake.notify_one();
    }
    o.workers.clear();
    o.hub->next_pass();
}

}  // namespace

bool file_open_bounded(int number, const std::string& path, OpenMode mode, int record_length,
                       Access access, Create create) {
    const std::string place = "OPEN " + path;
    if (int code = open_request_error(number, mode, record_length)) {
        raise_error(code, place);
        return false;
    }
    Outcome out;
    bool answered = false;
    {
        Opens& o = opens();
        std::lock_guard guard(o.mu);
        if (std::shared_ptr<Worker> w = worker_of(o, path))
            answered = open_on_worker(o, *w, {mode, access, create}, out);
    }
    if (!answered) {
        raise_error(err::DiskNotReady, place);
        return false;
    }
    if (!out.opened && out.host.empty()) {  // the name could not be resolved
        raise_error(out.error, place);
        return false;
    }
    return bind_open_file(number, path, out.host, mode, record_length, access, create,
                          std::move(out.descriptor));
}

bool file_create_exclusive_bounded(const std::string& path, std::string_view content,
                                   bool* existed) {
    if (existed) *existed = false;
    const std::string place = "OPEN " + path;
    std::shared_ptr<CallJob> job;
    const auto create = [text = std::string(content)](const std::string& host, bool& taken) {
        return host_create_exclusive(host, text, &taken);
    };
    // Made after the caller gave up: the file is nobody's, so it goes again.
    const auto remove = [](const std::string& host) { unlink(host.c_str()); };
    if (!call_bounded(path, place, create, remove, job)) return false;
    if (job->existed) {
        if (existed) *existed = true;
        return false;
    }
    if (job->error) {
        raise_error(job->error, place);
        return false;
    }
    return true;
}

bool dir_exists_bounded(const std::string& path) {
    std::shared_ptr<CallJob> job;
    const auto look = [](const std::string& host, bool& there) {
        struct stat st;
        there = stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        return 0;
    };
    return call_bounded(path, "DIR " + path, look, nullptr, job) && job->existed;
}

bool bounded_open_stuck(const std::string& path) {
    Opens& o = opens();
    std::lock_guard guard(o.mu);
    auto found = o.workers.find(path);
    if (found == o.workers.end()) return false;
    std::lock_guard lock(found->second->mu);
    return found->second->unwanted;
}

namespace {
// A reset abandons the workers; an open still out is closed when it comes.
[[maybe_unused]] const bool kStateRegistered = register_state(StateGroup::Platform, [] {
    abandon_all_opens();
    Calls& c = calls();
    std::lock_guard guard(c.mu);
    c.out.clear();
});
}  // namespace

}  // namespace con
