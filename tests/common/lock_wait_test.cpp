// The steps of the wait for the update lock, one at a time on the virtual clock: what the
// whole opens (datafile_test.cpp, datafile_takeover_test.cpp) cannot bring about at will,
// a lock file read empty and then written, races lost to other stations one after another,
// and a live holder's deadline while the count starts again.
#include "common/lock_wait.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "support/harness.h"

namespace {

using common::LiveHolder;
using common::LockRead;
using common::LockWait;

const con::FileIdentity kFirst{1, 10, 8, 1000};
const con::FileIdentity kSecond{1, 11, 8, 2000};

struct ReadsCase {
    const char* name;
    std::vector<std::pair<LockRead, std::string>> reads;
    std::vector<bool> held;  // Holds after each read
};

void PrintTo(const ReadsCase& c, std::ostream* out) { *out << c.name; }

class LockWaitReads : public ::testing::TestWithParam<ReadsCase> {
protected:
    testing_support::Harness h;
};

// An empty lock file is held at its first read (another station may be writing it) and
// free only when it is still empty at the next one.
TEST_P(LockWaitReads, AnEmptyLockFileIsFreeOnlyAtTheSecondEmptyReadInARow) {
    LockWait wait(LiveHolder::EndWait);
    std::vector<bool> held;
    for (const auto& [read, item] : GetParam().reads) held.push_back(wait.Holds(read, item));
    EXPECT_EQ(held, GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LockWaitReads,
    ::testing::Values(
        ReadsCase{"EmptyTwice", {{LockRead::Empty, ""}, {LockRead::Empty, ""}}, {true, false}},
        ReadsCase{"EmptyThenWritten",
                  {{LockRead::Empty, ""}, {LockRead::Item, "STOP"}, {LockRead::Empty, ""}},
                  {true, true, true}},
        ReadsCase{"UnreadableBetween",
                  {{LockRead::Empty, ""}, {LockRead::Unreadable, ""}, {LockRead::Empty, ""}},
                  {true, true, true}}),
    [](const ::testing::TestParamInfo<ReadsCase>& info) { return info.param.name; });

// Only the first race lost in a row reads the lock again at once; a lock file read in
// between ends the run.
TEST(LockWait, OnlyTheFirstOfTheRacesLostInARowReadsAgainAtOnce) {
    testing_support::Harness h;
    LockWait wait(LiveHolder::EndWait);
    EXPECT_TRUE(wait.FirstLostRace());
    EXPECT_FALSE(wait.FirstLostRace());
    EXPECT_FALSE(wait.FirstLostRace());
    wait.Holds(LockRead::Item, "STOP");
    EXPECT_TRUE(wait.FirstLostRace());
}

// A live holder met during a wait that waits more ends it 5 seconds after the first
// meeting: meeting it again, or another lock file starting the count again, moves nothing.
TEST(LockWait, ALiveHoldersDeadlineIsSetByTheFirstMeeting) {
    testing_support::Harness h;
    LockWait wait(LiveHolder::WaitMore);
    wait.Count(kFirst);
    wait.MetLiveHolder();
    con::sleep_seconds(3.0);
    wait.Count(kSecond);
    EXPECT_FALSE(wait.WaitedOut());
    wait.MetLiveHolder();
    con::sleep_seconds(common::kLockWaitSeconds - 3.0 - 0.01);
    EXPECT_FALSE(wait.GivesUp());
    con::sleep_seconds(0.02);
    EXPECT_TRUE(wait.GivesUp());
    EXPECT_FALSE(wait.WaitedOut());
    EXPECT_EQ(wait.Counted(), kSecond);
}

}  // namespace
