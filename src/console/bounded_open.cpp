// The bounded open's program side: a worker thread kept ready for the next open (whatever
// its path), a bounded wait for its answer, the paths whose open was given up while still
// out, and the binding of the descriptor it hands back. The threads are in
// bounded_worker.cpp.
#include "console/bounded_open.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "console/bounded_worker.h"
#include "console/dead_folders.h"
#include "console/dospath.h"
#include "console/errors.h"
#include "console/fs_host.h"
#include "console/state_registry.h"

namespace con {

using bounded::OpenAsked;
using bounded::OpenWorker;
using bounded::Outcome;

namespace {

// The bounded open's threads. Never destroyed: detached threads may outlive the statics.
struct Opens {
    std::mutex mu;  // one bounded open at a time
    // The thread for the next open (none yet, or the last was given up). One open at a time
    // needs no more: each answer leaves it ready, and warm, for the next.
    std::shared_ptr<OpenWorker> ready;
    // The threads given up on an open that is still out, by its path.
    std::map<std::string, std::shared_ptr<OpenWorker>> stuck;
};

Opens& opens() {
    static Opens* o = new Opens;
    return *o;
}

// Whether an open of `path` given up earlier is still out.
bool stuck_on(Opens& o, const std::string& path) {
    auto found = o.stuck.find(path);
    if (found == o.stuck.end()) return false;
    if (bounded::still_out(*found->second)) return true;
    o.stuck.erase(found);
    return false;
}

// The ready thread, started when there is none; null when no thread can start.
std::shared_ptr<OpenWorker> ready_worker(Opens& o) {
    if (o.ready) return o.ready;
    try {
        auto started = std::make_shared<OpenWorker>();
        bounded::start_open_worker(started);
        o.ready = std::move(started);
    } catch (const std::system_error&) {
        return nullptr;
    }
    return o.ready;
}

// Has the ready thread open `path` and waits at most kBoundedOpenSeconds. True with the
// outcome when it answered; false when it did not (the thread is then stuck on the path and
// the next open gets a new one) or an earlier open of the path is still out.
bool open_on_worker(Opens& o, const std::string& path, const OpenAsked& asked, Outcome& out) {
    if (stuck_on(o, path)) return false;
    const std::shared_ptr<OpenWorker> w = ready_worker(o);
    if (!w) return false;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(kBoundedOpenSeconds));
    if (bounded::open_on(*w, path, asked, deadline, out)) return true;
    if (!w->resolved.load()) note_dead_folder(folder_holding(path));
    o.stuck[path] = w;
    o.ready.reset();
    return false;
}

// One call of a thread of its own (an exclusive create, a look at a folder), shared by the
// program thread and that thread.
struct CallJob {
    std::mutex mu;
    std::condition_variable done_cv;
    bool done = false;      // the call has ended (and what it made late is gone again)
    bool given_up = false;  // nobody waits for it any more
    // The name is resolved: what the call waits on now is the file, not its folder.
    std::atomic<bool> resolved{false};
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
    job->resolved.store(true);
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
// kBoundedOpenSeconds for it. False when it did not answer (`folder` is then known dead when
// the call waited on the name's resolution), while an earlier call on `path` is still out, or while `folder` is
// known dead; else true with its outcome in `job`. Raises nothing.
bool call_answered(const std::string& path, const std::string& folder, HostCall call, HostUndo undo,
                   std::shared_ptr<CallJob>& job) {
    if (known_dead_folder(folder) || call_still_out(path)) return false;
    job = std::make_shared<CallJob>();
    try {
        std::thread(run_call, job, path, std::move(call), std::move(undo)).detach();
    } catch (const std::system_error&) {
        return false;
    }
    std::unique_lock lock(job->mu);
    if (job->done_cv.wait_for(lock, std::chrono::duration<double>(kBoundedOpenSeconds),
                              [&] { return job->done; }))
        return true;
    job->given_up = true;
    lock.unlock();
    if (!job->resolved.load()) note_dead_folder(folder);
    Calls& c = calls();
    std::lock_guard guard(c.mu);
    c.out[path] = job;
    return false;
}

// call_answered on a file of the folder that holds it, with error 71 raised at `place` when
// the call gave no answer.
bool call_bounded(const std::string& path, const std::string& place, HostCall call, HostUndo undo,
                  std::shared_ptr<CallJob>& job) {
    if (call_answered(path, folder_holding(path), std::move(call), std::move(undo), job))
        return true;
    raise_error(err::DiskNotReady, place);
    return false;
}

void abandon_all_opens() {
    Opens& o = opens();
    std::lock_guard guard(o.mu);
    if (o.ready) bounded::abandon(*o.ready);
    o.ready.reset();
    for (auto& [path, w] : o.stuck) bounded::abandon(*w);
    o.stuck.clear();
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
    if (!known_dead_folder(path)) {
        Opens& o = opens();
        std::lock_guard guard(o.mu);
        answered = open_on_worker(o, path, {mode, access, create}, out);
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
    if (call_answered(path, path, look, nullptr, job)) return job->existed;
    raise_error(err::DiskNotReady, "DIR " + path);
    return false;
}

IdentityLook file_identity_bounded(const std::string& path) {
    IdentityLook look;
    // Written by the call's thread before it says it is done; read only once it has.
    auto found = std::make_shared<FileIdentity>();
    const auto look_at = [found](const std::string& host, bool& there) {
        struct stat st;
        if (stat(host.c_str(), &st) != 0) return errno == ENOENT ? 0 : error_from_errno(errno);
        if (!S_ISREG(st.st_mode)) return static_cast<int>(err::PathAccess);
        *found = identity_of(st);
        there = true;
        return 0;
    };
    std::shared_ptr<CallJob> job;
    if (!call_answered(path, folder_holding(path), look_at, nullptr, job)) {
        look.error = err::DiskNotReady;
    } else if (job->error) {
        look.error = job->error;
    } else if (job->existed) {
        look.kind = IdentityLook::Found;
        look.identity = *found;
    } else {
        look.kind = IdentityLook::Gone;
    }
    return look;
}

void close_bounded(UniqueFd fd, const std::string& path) {
    if (!fd) return;
    auto job = std::make_shared<CallJob>();
    try {
        std::thread([job, fd = std::move(fd)]() mutable {
            fd.reset();
            std::lock_guard lock(job->mu);
            job->done = true;
            job->done_cv.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return;  // no thread to spare: the descriptor was closed here with the call
    }
    const std::string folder = folder_holding(path);
    if (known_dead_folder(folder)) return;
    std::unique_lock lock(job->mu);
    if (!job->done_cv.wait_for(lock, std::chrono::duration<double>(kBoundedOpenSeconds),
                               [&] { return job->done; }))
        note_dead_folder(folder);
}

bool bounded_open_stuck(const std::string& path) {
    Opens& o = opens();
    std::lock_guard guard(o.mu);
    return stuck_on(o, path);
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
