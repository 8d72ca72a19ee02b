// The bounded open's program side: a worker thread kept ready for the next open (whatever
// its path), a bounded wait for its answer, the paths whose open was given up while still
// out, and the binding of the descriptor it hands back. The threads are in
// bounded_worker.cpp.
#include "console/bounded_open.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "console/bounded_worker.h"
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
    o.stuck[path] = w;
    o.ready.reset();
    return false;
}

// What one call of a thread of its own did, as that thread saw it.
struct CallResult {
    int error = 0;
    bool existed = false;  // the name was taken (a create), or is a folder (a look)
    // The file this call made (a create that succeeded): the one thing an answer that comes
    // after the caller gave up puts right again. A file the call found is never touched.
    std::optional<FileIdentity> made;
};

// One call of a thread of its own (an exclusive create, a look at a folder), shared by the
// program thread and that thread.
struct CallJob {
    std::mutex mu;
    std::condition_variable done_cv;
    bool done = false;      // the call has ended (and what it made late is gone again)
    bool given_up = false;  // nobody waits for it any more
    CallResult result;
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

// What a bounded call does on the host name.
using HostCall = std::function<CallResult(const std::string& host)>;

// A late answer's undo: the file the call made goes again, but only while its name still
// leads to that very file (a station that took the name over since keeps its own).
void remove_made_file(const std::string& host, const FileIdentity& made) {
    if (host_file_identity(host) == made) unlink(host.c_str());
}

void run_call(const std::shared_ptr<CallJob>& job, const std::string& path, const HostCall& call) {
    const HostPath hp = host_path(path);
    CallResult result;
    if (hp.error) result.error = hp.error;
    else result = call(hp.path);
    {
        std::lock_guard lock(job->mu);
        job->result = result;
        if (!job->given_up) {
            job->done = true;
            job->done_cv.notify_all();
            return;
        }
    }
    if (result.made) remove_made_file(hp.path, *result.made);
    std::lock_guard lock(job->mu);
    job->done = true;
}

// Runs `call` on the name of `path` on a thread of its own and waits at most
// kBoundedOpenSeconds for it. False when it did not answer, or while an earlier call on
// `path` is still out; else true with its outcome in `job`. Raises nothing.
bool call_answered(const std::string& path, HostCall call, std::shared_ptr<CallJob>& job) {
    if (call_still_out(path)) return false;
    job = std::make_shared<CallJob>();
    try {
        std::thread(run_call, job, path, std::move(call)).detach();
    } catch (const std::system_error&) {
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
    return false;
}

// call_answered, with error 71 raised at `place` when the call gave no answer.
bool call_bounded(const std::string& path, const std::string& place, HostCall call,
                  std::shared_ptr<CallJob>& job) {
    if (call_answered(path, std::move(call), job)) return true;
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
    if (closes_pile_up(path)) {  // its folder does not answer closes: no more descriptors
        raise_error(err::DiskNotReady, place);
        return false;
    }
    Outcome out;
    bool answered = false;
    {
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
    const auto create = [text = std::string(content)](const std::string& host) {
        CallResult result;
        result.error = host_create_exclusive(host, text, &result.existed);
        if (!result.error) result.made = host_file_identity(host);
        return result;
    };
    if (!call_bounded(path, place, create, job)) return false;
    if (job->result.existed) {
        if (existed) *existed = true;
        return false;
    }
    if (job->result.error) {
        raise_error(job->result.error, place);
        return false;
    }
    return true;
}

bool dir_exists_bounded(const std::string& path) {
    std::shared_ptr<CallJob> job;
    const auto look = [](const std::string& host) {
        struct stat st;
        CallResult result;
        result.existed = stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        return result;
    };
    return call_bounded(path, "DIR " + path, look, job) && job->result.existed;
}

IdentityLook file_identity_bounded(const std::string& path) {
    IdentityLook look;
    // Written by the call's thread before it says it is done; read only once it has.
    auto found = std::make_shared<FileIdentity>();
    const auto look_at = [found](const std::string& host) {
        CallResult result;
        struct stat st;
        if (stat(host.c_str(), &st) != 0) {
            if (errno != ENOENT) result.error = error_from_errno(errno);
            return result;
        }
        if (!S_ISREG(st.st_mode)) {
            result.error = err::PathAccess;
            return result;
        }
        *found = identity_of(st);
        result.existed = true;
        return result;
    };
    std::shared_ptr<CallJob> job;
    if (!call_answered(path, look_at, job)) {
        look.error = err::DiskNotReady;
    } else if (job->result.error) {
        look.error = job->result.error;
    } else if (job->result.existed) {
        look.kind = IdentityLook::Found;
        look.identity = *found;
    } else {
        look.kind = IdentityLook::Gone;
    }
    return look;
}

void close_bounded(UniqueFd fd) {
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
    std::unique_lock lock(job->mu);
    job->done_cv.wait_for(lock, std::chrono::duration<double>(kBoundedOpenSeconds),
                          [&] { return job->done; });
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
