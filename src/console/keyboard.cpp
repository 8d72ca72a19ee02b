/*
 * A process-wide queue of key strings shared by the program thread and whoever types into it: push
 * adds keys under a mutex and notifies a condition variable, inkey_string polls and wait_key
 * blocks. When the queue is empty and a feeder is set, both call the feeder without holding the
 * lock and take whatever it pushed, so a script is typed only as fast as the program looks. A
 * woken_ flag lets wake_wait end exactly one wait with no key, and every wait checks for a stop
 * before and after blocking, throwing ProgramExit. reset clears all of this for a fresh program
 * through the state registry.
 */
#include "console/keyboard.h"

#include <algorithm>
#include <chrono>

#include "console/clock.h"
#include "console/errors.h"
#include "console/state_registry.h"

namespace con {

namespace pc {

// A letter's code is the first code of its row plus its place in the row: "W" gives 16 + 1 = 17,
// "Z" gives 44; anything that is not a letter gives 0.
int alt_letter(char letter) {
    // The three letter rows of the PC keyboard, each numbered from its first key.
    static constexpr const char* kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static constexpr int kFirst[] = {16, 30, 44};
    char up = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; kRows[r][i] != '\0'; ++i) {
            if (kRows[r][i] == up) return kFirst[r] + i;
        }
    }
    return 0;
}

int alt_digit(char digit) {
    // "1" to "9" follow on from Alt1; "0" has its own code Alt0.
    if (digit >= '1' && digit <= '9') return Alt1 + (digit - '1');
    if (digit == '0') return Alt0;
    return 0;
}

}  // namespace pc

// An empty key is refused, and so is any key once kCapacity keys are waiting; the notify happens
// after the lock is released.
bool KeyQueue::push(const KeyString& key) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (key.empty() || keys_.size() >= kCapacity) return false;
        keys_.push_back(key);
    }
    cv_.notify_all();
    return true;
}

// The caller holds mu_; on an empty queue it returns an empty key.
KeyString KeyQueue::take_locked() {
    if (keys_.empty()) return {};
    KeyString k = std::move(keys_.front());
    keys_.pop_front();
    return k;
}

void KeyQueue::check_interrupt_locked() const {
    if (stopping_locked()) throw ProgramExit{};
}

KeyString KeyQueue::inkey_string() {
    // Every look is counted, even one that finds no key.
    looks_.fetch_add(1, std::memory_order_relaxed);
    Feeder feeder;
    {
        std::lock_guard<std::mutex> lock(mu_);
        check_interrupt_locked();
        if (!keys_.empty() || !feeder_) return take_locked();
        // The feeder is copied under the lock, so a set_feeder during the call cannot change the
        // one that is running.
        feeder = feeder_;
    }
    // The feeder pushes through push(), so it runs without the lock.
    feeder(0);
    std::lock_guard<std::mutex> lock(mu_);
    // Checked again because a stop may have been requested while the feeder ran.
    check_interrupt_locked();
    return take_locked();
}

KeyString KeyQueue::wait_key(double seconds) {
    looks_.fetch_add(1, std::memory_order_relaxed);
    // A negative timeout means wait with no limit.
    const bool forever = seconds < 0;
    std::unique_lock<std::mutex> lock(mu_);
    check_interrupt_locked();
    if (!keys_.empty()) return take_locked();
    // A pending wake_wait is used up by this one call, which returns no key.
    if (woken_) {
        woken_ = false;
        return {};
    }

    if (feeder_) {
        Feeder feeder = feeder_;
        lock.unlock();
        // With a feeder the wait is entirely the feeder's: no condition-variable wait and no clock
        // advance happen here.
        feeder(forever ? kNoTimeout : seconds);
        lock.lock();
        check_interrupt_locked();
        return take_locked();
    }

    // Woken by a key, a wake_wait or a stop; the predicate also guards against spurious wake-ups.
    auto ready = [this] { return !keys_.empty() || woken_ || stopping_locked(); };
    if (forever) {
        cv_.wait(lock, ready);
    } else if (VirtualClock* vc = virtual_clock()) {
        // Nobody will type on a virtual clock's time: the whole time-out passes at once.
        lock.unlock();
        // The lock is released while the clock advances, so other threads can push keys meanwhile.
        vc->advance(seconds);
        lock.lock();
    } else {
        cv_.wait_for(lock, std::chrono::duration<double>(seconds), ready);
    }
    check_interrupt_locked();
    // Cleared even after a plain timeout, so a wake that arrived together with a key does not end
    // the next wait.
    woken_ = false;
    return take_locked();
}

void KeyQueue::wake_wait() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        woken_ = true;
    }
    cv_.notify_all();
}

// True when wake_wait ended the doze; keys do not end it, and a negative time counts as 0.
bool KeyQueue::doze(double seconds) {
    std::unique_lock<std::mutex> lock(mu_);
    check_interrupt_locked();
    cv_.wait_for(lock, std::chrono::duration<double>(std::max(seconds, 0.0)),
                 [this] { return woken_ || stopping_locked(); });
    check_interrupt_locked();
    const bool woken = woken_;
    woken_ = false;
    return woken;
}

// Only a stop ends a pause early; keys and wake_wait neither end it nor are used up by it.
void KeyQueue::pause(double seconds) {
    std::unique_lock<std::mutex> lock(mu_);
    check_interrupt_locked();
    cv_.wait_for(lock, std::chrono::duration<double>(seconds),
                 [this] { return stopping_locked(); });
    check_interrupt_locked();
}

void KeyQueue::drain() {
    std::lock_guard<std::mutex> lock(mu_);
    keys_.clear();
}

size_t KeyQueue::pending() const {
    std::lock_guard<std::mutex> lock(mu_);
    return keys_.size();
}

void KeyQueue::set_feeder(Feeder f) {
    std::lock_guard<std::mutex> lock(mu_);
    feeder_ = std::move(f);
}

bool KeyQueue::has_feeder() const {
    std::lock_guard<std::mutex> lock(mu_);
    return static_cast<bool>(feeder_);
}

void KeyQueue::interrupt() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        interrupted_ = true;
    }
    cv_.notify_all();
}

void KeyQueue::request_stop() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_requested_ = true;
    }
    cv_.notify_all();
}

bool KeyQueue::stop_requested() const {
    std::lock_guard<std::mutex> lock(mu_);
    return stop_requested_;
}

void KeyQueue::enter_pass() {
    std::lock_guard<std::mutex> lock(mu_);
    ++passes_;
}

void KeyQueue::leave_pass() {
    std::lock_guard<std::mutex> lock(mu_);
    // Never goes below 0, so an extra leave_pass is harmless.
    if (passes_ > 0) --passes_;
}

void KeyQueue::reset() {
    std::lock_guard<std::mutex> lock(mu_);
    keys_.clear();
    feeder_ = nullptr;
    interrupted_ = false;
    stop_requested_ = false;
    woken_ = false;
    passes_ = 0;
}

// Never destroyed: the detached signal-reader thread (runtime.cpp) may use it while the
// process exits.
KeyQueue& keyboard() {
    // Allocated once and deliberately never deleted.
    static KeyQueue* q = new KeyQueue;
    return *q;
}

namespace {
// Platform state: no pending keys, no script feeder, no interrupt.
[[maybe_unused]] const bool kStateRegistered =
    register_state(StateGroup::Platform, [] { keyboard().reset(); });
}  // namespace

}  // namespace con
