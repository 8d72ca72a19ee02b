// The bounded open's program side: one worker for each path, a bounded wait for its answer,
// and the binding of the descriptor it hands back. The workers are the bounded reader's
// (bounded_worker.cpp).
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
[[maybe_unused]] const bool kStateRegistered =
    register_state(StateGroup::Platform, [] { abandon_all_opens(); });
}  // namespace

}  // namespace con
