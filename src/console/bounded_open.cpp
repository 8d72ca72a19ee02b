// The bounded open's program side: a worker thread kept ready for the next open (whatever
// its path), a bounded wait for its answer, the paths whose open was given up while still
// out, and the binding of the descriptor it hands back. The threads are in
// bounded_worker.cpp.
#include "console/bounded_open.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "console/bounded_worker.h"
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

bool bounded_open_stuck(const std::string& path) {
    Opens& o = opens();
    std::lock_guard guard(o.mu);
    return stuck_on(o, path);
}

namespace {
// A reset abandons the workers; an open still out is closed when it comes.
[[maybe_unused]] const bool kStateRegistered =
    register_state(StateGroup::Platform, [] { abandon_all_opens(); });
}  // namespace

}  // namespace con
