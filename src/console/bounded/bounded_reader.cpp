// The bounded reader's program side: which reads start, how long a pass waits, what an answer
// says. The runners that make the reads are in bounded_reader_worker.cpp.
#include "console/bounded/bounded_reader.h"
#include "console/state_registry.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <deque>
#include <map>
#include <vector>

#include "console/bounded/bound.h"
#include "console/bounded/bounded_reader_worker.h"
#include "console/bounded/dead_shares.h"
#include "console/bounded/file_key.h"
#include "console/bounded/host_calls.h"
#include "console/bounded/refusal.h"
#include "console/clock.h"
#include "console/errors.h"

namespace con {

using bounded::Hub;
using bounded::Outcome;
using bounded::Runners;
using bounded::Worker;

namespace {

constexpr double kNever = -std::numeric_limits<double>::infinity();
constexpr double kSlack = 1e-5;  // absolute program-clock times carry about 1e-7 s of rounding
// How long a pass looks for its reads before it sleeps: reads of local files, which come back
// in tens of microseconds, cost the program thread no wake-up.
constexpr std::chrono::microseconds kAnswerPoll{300};

double now() { return clock().absolute_seconds(); }

}  // namespace

struct BoundedReader::Impl {
    // One file, as the program thread sees it.
    struct PathState {
        std::shared_ptr<Worker> worker;
        bool in_flight = false;
        double requested_at = 0;  // program clock of the request in flight
        unsigned long generation = 0;
        bool held = false;  // a result, stamped with held_at
        double held_at = 0;
        unsigned long answers_wait = 0;  // the wait() whose end it came in by
        BoundedAnswer result;
        double backoff_until = kNever;
        double next_backoff = 0;
        bool noted_dead = false;  // the read in flight, given up, made its share known dead
    };

    Impl(RangeJob job, Create create, BoundedTiming timing, Access access)
        : job(std::move(job)), create(create), timing(timing), open_access(access) {}

    bool fresh(const PathState& s, double t) const {
        double age = t - s.held_at;
        return s.held && age > -kSlack && age < timing.reuse - kSlack;
    }
    // The clock may step back (local time): a back-off never lasts longer than its longest.
    bool backing_off(const PathState& s, double t) const {
        return t < s.backoff_until - kSlack && s.backoff_until - t <= timing.max_backoff + kSlack;
    }

    PathState& state_of(const std::string& path);
    void start(PathState& s, double t);
    void collect();
    void take(PathState& s, Outcome out, double t);
    void note_given_up_shares();
    void end_wait();
    template <class Until>
    void wait_for_runners(Until until);
    void abandon();

    const RangeJob job;
    const Create create;
    const BoundedTiming timing;
    const Access open_access;
    std::shared_ptr<Hub> hub = std::make_shared<Hub>();
    std::shared_ptr<Runners> runners = std::make_shared<Runners>();
    std::map<std::string, PathState> paths;
    // Reads asked for since the last wait(): handed to the runners together there, once every
    // request of the pass is made, so that a runner on the program thread's processor does not
    // run between two requests.
    std::deque<std::shared_ptr<Worker>> to_wake;
    unsigned long generation = 0;
    unsigned long waits = 0;        // wait() calls ended
    bool asked_since_wait = false;  // a request() since the last wait(): the next pass began
};

namespace {

// Every reader alive, for abandon_all(). Never destroyed: readers may be static objects.
struct Registry {
    std::mutex mu;
    std::vector<BoundedReader*> readers;
};

Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

BoundedReader::Impl::PathState& BoundedReader::Impl::state_of(const std::string& path) {
    PathState& s = paths[path];
    if (!s.worker) {
        s.worker =
            std::make_shared<Worker>(hub, path, job, create, open_access, timing.job_on_share);
        s.next_backoff = timing.first_backoff;
        bounded::note_given_up(path, s.worker);
    }
    return s;
}

void BoundedReader::Impl::start(PathState& s, double t) {
    hub->add_read();
    {
        std::lock_guard lock(s.worker->mu);
        s.worker->pass = hub->pass();
    }
    to_wake.push_back(s.worker);
    s.in_flight = true;
    s.noted_dead = false;
    s.held = false;
    s.requested_at = t;
    s.generation = generation;
}

void BoundedReader::Impl::collect() {
    const double t = now();
    for (auto& [path, s] : paths) {
        if (!s.in_flight) continue;
        Outcome out;
        {
            std::lock_guard lock(s.worker->mu);
            if (!s.worker->finished) continue;
            s.worker->finished = false;
            out = std::move(s.worker->outcome);
        }
        take(s, std::move(out), t);
    }
}

void BoundedReader::Impl::take(PathState& s, Outcome out, double t) {
    s.in_flight = false;
    if (out.open_failed && out.error != err::FileNotFound) {
        s.backoff_until = t + s.next_backoff;
        s.next_backoff = std::min(s.next_backoff * 2, timing.max_backoff);
    } else if (out.opened) {
        s.backoff_until = kNever;
        s.next_backoff = timing.first_backoff;
    }
    if (s.generation != generation) return;  // forgotten while in flight
    s.held = true;
    s.answers_wait = waits + 1;
    // A read that took longer than the reuse time still counts once, from its arrival.
    s.held_at = t - s.requested_at < timing.reuse - kSlack ? s.requested_at : t;
    s.result = BoundedAnswer{};
    s.result.status = BoundedAnswer::Ready;
    s.result.error = out.error;
    if (!out.error) s.result.bytes = std::move(out.bytes);
    if (out.opened) s.result.identity = out.identity;
}

// A read found given up makes its share known dead, once, as a call given up does (but one
// that waits on its own file, a FIFO or a device).
void BoundedReader::Impl::note_given_up_shares() {
    for (auto& [path, s] : paths) {
        if (!s.in_flight || s.noted_dead || !s.worker->is_given_up()) continue;
        s.noted_dead = true;
        if (!s.worker->on_own_file.load()) note_dead_share(folder_holding(path));
    }
}

void BoundedReader::Impl::abandon() {
    for (auto& [path, s] : paths) {
        std::lock_guard lock(s.worker->mu);
        s.worker->abandoned = true;
    }
    runners->abandon();
    runners = std::make_shared<Runners>();
    hub->next_pass();
    paths.clear();
    to_wake.clear();
}

BoundedReader::BoundedReader(RangeJob job, Create create, BoundedTiming timing, Access access)
    : impl_(std::make_unique<Impl>(std::move(job), create, timing, access)) {
    std::lock_guard lock(registry().mu);
    registry().readers.push_back(this);
}

BoundedReader::~BoundedReader() {
    {
        std::lock_guard lock(registry().mu);
        std::erase(registry().readers, this);
    }
    impl_->abandon();
}

void BoundedReader::request(const std::string& dos_path) {
    impl_->asked_since_wait = true;
    impl_->collect();
    const double t = now();
    auto found = impl_->paths.find(dos_path);
    if (found != impl_->paths.end()) {
        const Impl::PathState& s = found->second;
        if (s.in_flight || impl_->fresh(s, t) || impl_->backing_off(s, t)) return;
    }
    Impl::PathState& s = impl_->state_of(dos_path);
    if (!may_call_on(dos_path)) {
        // Another call on the file was given up and has not ended, or its folder is known
        // dead: this read would only wait on the same share. It fails as an open that does
        // not answer.
        Outcome late;
        late.error = err::DiskNotReady;
        late.open_failed = true;
        s.requested_at = t;
        s.generation = impl_->generation;
        impl_->take(s, std::move(late), t);
        return;
    }
    impl_->start(s, t);
}

// The end of a wait: what is still out is left to later passes, what came is taken.
void BoundedReader::Impl::end_wait() {
    hub->next_pass();
    collect();
    note_given_up_shares();
    ++waits;
    asked_since_wait = false;
}

// Waits until every read of the pass has ended or until the time `until` gives, which it asks
// again at each look. Reads held up behind one that waits on a share that does not answer go
// to another runner: the wait looks at the queue every Runners::kHeldUp.
template <class Until>
void BoundedReader::Impl::wait_for_runners(Until until) {
    using steady = std::chrono::steady_clock;
    auto poll = steady::duration(kAnswerPoll);
    for (;;) {
        const auto deadline = until();
        if (hub->wait_until(std::min(deadline, steady::now() + Runners::kHeldUp), poll) ||
            steady::now() >= deadline)
            break;
        poll = {};
        runners->relieve_if_held_up();
    }
    runners->relieve_if_held_up();
}

void BoundedReader::wait() { wait(impl_->timing.pass_budget); }

void BoundedReader::wait(double budget_seconds) {
    using steady = std::chrono::steady_clock;
    impl_->runners->hand(impl_->to_wake);
    const auto deadline =
        steady::now() + std::chrono::duration_cast<steady::duration>(
                            std::chrono::duration<double>(std::max(budget_seconds, 0.0)));
    impl_->wait_for_runners([&] { return deadline; });
    impl_->end_wait();
}

void BoundedReader::wait_bounded() {
    const std::vector<std::shared_ptr<Worker>> started(impl_->to_wake.begin(),
                                                       impl_->to_wake.end());
    impl_->runners->hand(impl_->to_wake);
    // As a bounded call waits (bounded_call_worker.cpp): one bound from the start, or from
    // the share's last answer to a read still out when that is later.
    const auto start = std::chrono::steady_clock::now();
    impl_->wait_for_runners([&] {
        auto until = start + bounded::bound();
        for (const std::shared_ptr<Worker>& w : started)
            until = std::max(until, host::after_last_answer(w->on_share_since, bounded::bound()));
        return until;
    });
    impl_->end_wait();
}


BoundedAnswer BoundedReader::answer(const std::string& dos_path) const {
    auto found = impl_->paths.find(dos_path);
    if (found == impl_->paths.end()) return {};
    const Impl::PathState& s = found->second;
    const double t = now();
    const bool of_last_pass = s.answers_wait == impl_->waits && !impl_->asked_since_wait;
    if (s.held && (of_last_pass || impl_->fresh(s, t))) return s.result;
    BoundedAnswer a;
    if (s.in_flight) a.status = BoundedAnswer::Pending;
    else if (impl_->backing_off(s, t)) a.status = BoundedAnswer::BackingOff;
    return a;
}

bool BoundedReader::waits_on_folder(const std::string& dos_path) const {
    auto found = impl_->paths.find(dos_path);
    if (found == impl_->paths.end() || !found->second.in_flight) return false;
    const Worker& w = *found->second.worker;
    return w.on_folder.load();
}

void BoundedReader::forget() {
    ++impl_->generation;
    for (auto& [path, s] : impl_->paths) s.held = false;
}

void BoundedReader::abandon_all() {
    std::lock_guard lock(registry().mu);
    for (BoundedReader* reader : registry().readers) reader->impl_->abandon();
}

}  // namespace con

namespace con {
namespace {
// A reset abandons the workers still busy; what they return later is dropped.
[[maybe_unused]] const bool kStateRegistered =
    register_state(StateGroup::Platform, [] { BoundedReader::abandon_all(); });
}  // namespace
}  // namespace con
