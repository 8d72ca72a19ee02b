/*
 * Keeps the state of one lock wait between reads of the lock file: the count start on the timer,
 * and the give-up time on the absolute clock.
 */
#include "common/lock_wait.h"

#include <cmath>

#include "console/clock.h"

namespace common {

LockWait::LockWait(LiveHolder live) : live_(live), count_start_(con::timer()) {}

void LockWait::Count(const std::optional<con::FileIdentity>& seen) {
    if (seen == counted_) return;
    counted_ = seen;
    count_start_ = con::timer();
}

bool LockWait::WaitedOut() const {
    // The absolute difference also ends the wait when the timer passes midnight.
    return std::fabs(con::timer() - count_start_) >= kLockWaitSeconds;
}

bool LockWait::Holds(LockRead read, const std::string& item) {
    lost_races_ = 0;
    // Only the first empty read in a row counts as held; any read that is not empty resets the
    // run.
    empty_reads_ = read == LockRead::Empty ? empty_reads_ + 1 : 0;
    return read == LockRead::Unreadable || (read == LockRead::Item && item == "STOP") ||
           (read == LockRead::Empty && empty_reads_ == 1);
}

bool LockWait::FirstLostRace() { return ++lost_races_ == 1; }

void LockWait::MetLiveHolder() {
    const double now = con::clock().absolute_seconds();
    if (live_ == LiveHolder::EndWait) give_up_at_ = now;
    // EndWait has just set the give-up time to now; WaitMore sets it only for the first live
    // holder, and later ones keep it.
    if (!give_up_at_) give_up_at_ = now + kLockWaitSeconds;
}

bool LockWait::GivesUp() const {
    return give_up_at_ && con::clock().absolute_seconds() >= *give_up_at_;
}

}  // namespace common
