// The wait of a mode-4 open for the update lock (datafile.cpp), between two reads of the
// lock file: which lock file the 5-second count is for and since when, the empty reads and
// the lost races in a row, and, once a live station of ours was met, when the wait gives
// up. Each read of the lock file takes the steps in this order: Count, WaitedOut, then
// Holds for a lock file that is there or FirstLostRace for one that another station made
// first; a claim that meets a live holder calls MetLiveHolder, and GivesUp ends the wait.
// Only OpenDataFile waits with it; it has a header of its own so that its steps are tested
// one by one.
#pragma once

#include <optional>
#include <string>

#include "common/datafile.h"
#include "console/file_identity.h"

namespace common {

// What a read of the lock file found. NotReady: the folder did not answer the open in time
// (error 71 raised).
enum class LockRead { Missing, Unreadable, Empty, Item, NotReady };

class LockWait {
public:
    // Starts the count on the program clock's timer.
    explicit LockWait(LiveHolder live);

    // A read saw the lock file `seen` (none: it is missing). Another file than the one
    // counted on starts the count again.
    void Count(const std::optional<con::FileIdentity>& seen);
    // The lock file the count is for (none: a missing one).
    const std::optional<con::FileIdentity>& Counted() const { return counted_; }
    // Whether the count has run kLockWaitSeconds (also when the clock passed midnight).
    bool WaitedOut() const;

    // Whether the lock file that was read (Unreadable, Empty or Item with its first item)
    // is a held lock: one that cannot be read, holds STOP, or is empty for the first read
    // in a row (another station may be writing it; still empty at the next read, it is
    // free). Ends a run of lost races.
    bool Holds(LockRead read, const std::string& item);
    // The lock file was missing but another station made it before this one could: true
    // for the first such race in a row (the lock is read again at once), false for the
    // next ones (the wait goes on as for a held lock).
    bool FirstLostRace();

    // A live station of ours holds the lock: with LiveHolder::EndWait the wait gives up
    // now; with WaitMore kLockWaitSeconds after the first such holder was met.
    void MetLiveHolder();
    // Whether the wait is over (a live holder was met and its time has come).
    bool GivesUp() const;

private:
    LiveHolder live_;
    std::optional<con::FileIdentity> counted_;
    double count_start_;                // the timer when the count for `counted_` began
    std::optional<double> give_up_at_;  // absolute seconds
    int empty_reads_ = 0;
    int lost_races_ = 0;
};

}  // namespace common
