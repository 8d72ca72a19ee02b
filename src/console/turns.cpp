/*
 * Hands one turn back and forth between the program thread and a single work thread, so that only
 * one of them runs at a time: turn_ under mu_ says whose turn it is, and cv_ wakes the other side.
 * start arms work_ and spawns the thread on first use; resume sets the turn to Work and blocks
 * until yield or the end of the work in run sets it back to Program. run takes each new work_,
 * runs it unlocked, then records its exception and ended_ before handing back. The destructor
 * first finishes any work, then wakes the idle thread with closing_ set so it returns.
 */
#include "console/turns.h"

#include <utility>

namespace con {

namespace {

// The Turns whose work this thread runs (each work thread belongs to one object for its life).
thread_local Turns* current_turns = nullptr;

}  // namespace

void turn_point() {
    // current_turns is set only on a thread that has entered run, so a call from the program
    // thread does nothing.
    if (current_turns) current_turns->point();
}

bool in_turns() { return current_turns != nullptr; }

Turns::~Turns() {
    try {
        finish();
    } catch (...) {
        // Ended by an exception while the program is ending anyway.
    }
    // After finish the thread sits in wait_for(Work); giving it the turn with closing_ set makes
    // run return before it takes any work.
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mu_);
        closing_ = true;
        turn_ = Turn::Work;
        cv_.notify_all();
    }
    thread_.join();
}

bool Turns::start(Work work) {
    {
        std::lock_guard lock(mu_);
        work_ = std::move(work);
        under_way_ = true;
        ended_ = false;
        failure_ = nullptr;
        turn_ = Turn::Program;
    }
    if (!thread_.joinable()) {
        // The thread is made only for the first work and reused for all later ones, so work_id_ is
        // set once.
        thread_ = std::thread([this] { run(); });
        std::lock_guard lock(mu_);
        work_id_ = thread_.get_id();
    }
    return resume();
}

void Turns::run() {
    current_turns = this;
    std::unique_lock lock(mu_);
    for (;;) {
        wait_for(Turn::Work, lock);
        if (closing_) return;
        Work work = std::move(work_);
        work_ = nullptr;
        // The lock is dropped while the work runs so that yield, set_point and in_work can take
        // mu_.
        lock.unlock();
        std::exception_ptr failure;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // The callable and its captures are destroyed on the work thread before the program is
        // given the turn back.
        work = nullptr;
        lock.lock();
        failure_ = failure;
        ended_ = true;
        turn_ = Turn::Program;
        cv_.notify_all();
    }
}

void Turns::wait_for(Turn turn, std::unique_lock<std::mutex>& lock) {
    cv_.wait(lock, [&] { return turn_ == turn; });
}

bool Turns::resume() {
    std::exception_ptr failure;
    {
        std::unique_lock lock(mu_);
        if (!under_way_) return false;
        turn_ = Turn::Work;
        cv_.notify_all();
        wait_for(Turn::Program, lock);
        // The work yielded rather than ended.
        if (!ended_) return true;
        under_way_ = false;
        // Swapping clears failure_, so an exception is thrown once, and outside the lock.
        std::swap(failure, failure_);
    }
    if (failure) std::rethrow_exception(failure);
    return false;
}

void Turns::finish() {
    while (resume()) {
    }
}

bool Turns::under_way() const {
    std::lock_guard lock(mu_);
    return under_way_;
}

void Turns::yield() {
    std::unique_lock lock(mu_);
    turn_ = Turn::Program;
    cv_.notify_all();
    wait_for(Turn::Work, lock);
}

void Turns::set_point(std::function<void()> point) {
    std::lock_guard lock(mu_);
    point_ = std::move(point);
}

void Turns::point() {
    // Set before the work started (under mu_, which start took after): read as it stands.
    if (point_) point_();
}

bool Turns::in_work() const {
    std::lock_guard lock(mu_);
    return under_way_ && std::this_thread::get_id() == work_id_;
}

}  // namespace con
