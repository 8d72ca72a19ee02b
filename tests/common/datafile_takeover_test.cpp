// The take-over of an update lock among the suite's own stations: the anchor lock that every
// holder keeps beside the lock file, the refused take-over of a live station's lock, the
// count that starts again for a new lock file, and the look at a lock file written in the
// place of another. A second station is an open-file-description lock held on the anchor
// from another open of it, as another process holds it.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/datafile.h"
#include "common/shared.h"
#include "console/console.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/other_station.h"

namespace {

namespace fs = std::filesystem;
using common::LiveHolder;
using testing_support::anchor_free;
using testing_support::file_present;
using testing_support::OtherStation;
using testing_support::read_file;
using testing_support::write_file;

constexpr double kTick = 1 / 18.2;
const std::string kStop = "\"STOP\"\r\n";

// A lock file written by another station (a temporary file renamed into place, a few
// seconds younger than anything this process writes).
void write_foreign_lock(const std::string& path, int seconds_ahead = 30) {
    write_file(path + ".tmp", kStop);
    fs::last_write_time(path + ".tmp",
                        fs::file_time_type::clock::now() + std::chrono::seconds(seconds_ahead));
    fs::rename(path + ".tmp", path);
}

// A virtual clock that runs the hooks whose time has come after each pause: `at` seconds
// into the test, or at the first pause of exactly `pause` seconds.
class EventClock : public con::VirtualClock {
public:
    EventClock() : con::VirtualClock(20000, 36000) {}
    void at(double seconds, std::function<void()> hook) {
        timed_.push_back({36000 + seconds, std::move(hook)});
    }
    void at_pause(double pause, std::function<void()> hook) {
        paused_.push_back({pause, std::move(hook)});
    }
    void sleep(double seconds) override {
        advance(seconds);
        for (auto& [when, hook] : timed_)
            if (hook && seconds_since_midnight() >= when) std::exchange(hook, nullptr)();
        for (auto& [pause, hook] : paused_)
            if (hook && seconds == pause) std::exchange(hook, nullptr)();
    }

private:
    std::vector<std::pair<double, std::function<void()>>> timed_, paused_;
};

class TakeOverTest : public ::testing::Test {
protected:
    TakeOverTest() {
        common::shared().DataFileName = "MYSTORE";
        common::shared().DataPath = dir.data_path();
        auto owned = std::make_unique<EventClock>();
        clock = owned.get();
        con::set_clock(std::move(owned));
    }

    std::string lock() const { return dir / "_YSTORE.RCV"; }
    std::string anchor() const { return dir / ".anchor._YSTORE.RCV"; }
    double now() const { return con::clock().seconds_since_midnight(); }
    bool open(LiveHolder live = LiveHolder::EndWait) {
        return common::OpenDataFile(1, 12, 4, ".RCV", "", con::Create::Yes, live);
    }
    void close_file() { common::CloseDataFile(1, ".RCV", ""); }

    testing_support::Harness h;
    testing_support::TempFolder dir;
    EventClock* clock = nullptr;
};

TEST_F(TakeOverTest, TheAnchorLiesBesideTheLockFileOnePerLockFile) {
    EXPECT_EQ(common::AnchorFilePath(".RCV", ""), dir.data_path() + ".anchor._YSTORE.RCV");
    EXPECT_EQ(common::AnchorFilePath(".KIT", "XYSTORE"), dir.data_path() + ".anchor._YSTORE.KIT");
    EXPECT_EQ(common::AnchorFilePath(".GFT", "MYSTORE\\MYSTORE"),
              dir.data_path() + ".anchor._YSTORE.GFT");
}

// However the lock was got, the anchor is held exactly as long as the lock, and it is an
// empty file that stays when the lock file goes.
TEST_F(TakeOverTest, EveryHolderHoldsTheAnchorUntilItReleasesTheLock) {
    const std::vector<std::pair<std::string, std::function<bool()>>> ways = {
        {"free", [&] { return open(); }},
        {"taken over",
         [&] {
             write_foreign_lock(lock());
             return open();
         }},
        {"adopted",
         [&] {
             write_file(lock(), kStop);
             const std::optional<con::FileIdentity> left = con::file_identity(lock());
             return left && common::AdoptDataLock(".RCV", "", *left);
         }},
    };
    for (const auto& [way, take] : ways) {
        ASSERT_TRUE(take()) << way;
        EXPECT_EQ(read_file(lock()), kStop) << way;
        EXPECT_FALSE(anchor_free(anchor())) << way;
        close_file();
        EXPECT_FALSE(file_present(lock())) << way;
        EXPECT_TRUE(anchor_free(anchor())) << way;
        ASSERT_TRUE(fs::is_regular_file(anchor())) << way;
        EXPECT_EQ(fs::file_size(anchor()), 0u) << way;
    }
}

TEST_F(TakeOverTest, EveryWayOutOfTheProgramLetsTheAnchorGo) {
    h.run([&] {
        ASSERT_TRUE(open());
        con::end_program_now();
    });
    EXPECT_TRUE(anchor_free(anchor()));
    EXPECT_FALSE(file_present(lock()));
}

// A kept anchor outlives the release of its lock: the lock file goes (a register is not
// held up), no other station of ours can take the lock, and the next hold of this process,
// taken, or adopted, holds it with that anchor and keeps it again, until it is let go.
TEST_F(TakeOverTest, AKeptAnchorOutlivesItsLockUntilItIsLetGo) {
    const std::vector<std::pair<std::string, std::function<bool()>>> next_holds = {
        {"taken", [&] { return open(); }},
        {"adopted",
         [&] {
             write_file(lock(), kStop);
             const std::optional<con::FileIdentity> left = con::file_identity(lock());
             return left && common::AdoptDataLock(".RCV", "", *left);
         }},
    };
    for (const auto& [way, hold] : next_holds) {
        ASSERT_TRUE(open()) << way;
        common::KeepDataLockAnchor(".RCV", "", true);
        close_file();
        EXPECT_FALSE(file_present(lock())) << way;
        EXPECT_FALSE(anchor_free(anchor())) << way;
        EXPECT_TRUE(common::DataLockAnchorKept(".RCV", "")) << way;
        EXPECT_EQ(common::HeldDataLockCount(), 0) << way;

        ASSERT_TRUE(hold()) << way;  // with the anchor this process holds
        close_file();
        EXPECT_FALSE(file_present(lock())) << way;
        EXPECT_FALSE(anchor_free(anchor())) << way;  // still kept

        common::KeepDataLockAnchor(".RCV", "", false);
        EXPECT_TRUE(anchor_free(anchor())) << way;
        EXPECT_FALSE(common::DataLockAnchorKept(".RCV", "")) << way;
    }
    // Said while the lock is held, the anchor goes with the lock.
    ASSERT_TRUE(open());
    common::KeepDataLockAnchor(".RCV", "", true);
    common::KeepDataLockAnchor(".RCV", "", false);
    close_file();
    EXPECT_TRUE(anchor_free(anchor()));
}

TEST_F(TakeOverTest, TheWayOutOfTheProgramLetsAKeptAnchorGo) {
    h.run([&] {
        ASSERT_TRUE(open());
        common::KeepDataLockAnchor(".RCV", "", true);
        close_file();
        ASSERT_FALSE(anchor_free(anchor()));
        con::end_program_now();
    });
    EXPECT_TRUE(anchor_free(anchor()));
}

struct LiveCase {
    const char* name;
    LiveHolder live;
    double waited;  // until the open fails
};

void PrintTo(const LiveCase& c, std::ostream* out) { *out << c.name; }

class LiveHolderTest : public TakeOverTest, public ::testing::WithParamInterface<LiveCase> {};

// A station of ours that holds its lock longer than 5 seconds is alive: its lock is never
// taken over. The kitchen's pass ends at once, a save waits 5 seconds more.
TEST_P(LiveHolderTest, ALiveStationsLockIsNeverTakenOver) {
    write_foreign_lock(lock());
    const std::optional<con::FileIdentity> theirs = con::file_identity(lock());
    OtherStation other(anchor());
    ASSERT_TRUE(other.holds());
    const double start = now();
    EXPECT_FALSE(open(GetParam().live));
    const double waited = now() - start;
    EXPECT_GE(waited, GetParam().waited);
    EXPECT_LE(waited, GetParam().waited + common::kLockPollSeconds + kTick);
    EXPECT_EQ(common::shared().ErrorFlag, 1);
    EXPECT_EQ(con::last_error(), con::err::PermissionDenied);
    EXPECT_FALSE(con::handler_armed());
    EXPECT_FALSE(con::file_is_open(1));
    EXPECT_EQ(common::HeldDataLockCount(), 0);
    EXPECT_EQ(con::file_identity(lock()), theirs);
}

INSTANTIATE_TEST_SUITE_P(Waits, LiveHolderTest,
                         ::testing::Values(LiveCase{"EndWait", LiveHolder::EndWait, 5.0},
                                           LiveCase{"WaitMore", LiveHolder::WaitMore, 10.0}),
                         [](const ::testing::TestParamInfo<LiveCase>& info) {
                             return info.param.name;
                         });

TEST_F(TakeOverTest, ALiveStationThatEndsWithinTheWaitMoreLeavesTheLockToTheWaiter) {
    write_foreign_lock(lock());
    OtherStation other(anchor());
    clock->at(7.0, [&] {
        fs::remove(lock());
        other.end();
    });
    const double start = now();
    ASSERT_TRUE(open(LiveHolder::WaitMore));
    EXPECT_GE(now() - start, 7.0);
    EXPECT_LE(now() - start, 7.0 + common::kLockPollSeconds + kTick);
    EXPECT_FALSE(anchor_free(anchor()));
    close_file();
}

// A station that dies holding its lock lets its anchor go with its process: the lock file
// it left is taken over after 5 seconds, as a register's would be.
TEST_F(TakeOverTest, ADeadStationsLockIsTakenOverAfterFiveSeconds) {
    write_foreign_lock(lock());
    OtherStation other(anchor());
    clock->at(2.0, [&] { other.end(); });
    const double start = now();
    ASSERT_TRUE(open());
    EXPECT_GE(now() - start, common::kLockWaitSeconds);
    EXPECT_LE(now() - start, common::kLockWaitSeconds + common::kLockPollSeconds +
                                 common::kLockRecheckSeconds + kTick);
    close_file();
}

// The live station's lock file is gone (a register deleted it) while it still works: the
// lock file this station makes in its place is taken back, and no one goes on.
TEST_F(TakeOverTest, WithoutTheAnchorALockFileJustMadeIsTakenBack) {
    OtherStation other(anchor());
    for (const LiveHolder live : {LiveHolder::EndWait, LiveHolder::WaitMore}) {
        const double start = now();
        EXPECT_FALSE(open(live));
        const double waited = now() - start;
        if (live == LiveHolder::EndWait) {
            EXPECT_EQ(waited, 0.0);
        } else {
            EXPECT_GE(waited, common::kLockWaitSeconds - 1e-6);
            EXPECT_LE(waited, common::kLockWaitSeconds + common::kLockPollSeconds);
        }
        EXPECT_FALSE(file_present(lock()));
        EXPECT_EQ(common::HeldDataLockCount(), 0);
    }
}

// The 5 seconds are counted for one lock file: another one in its place (the lock passed on
// meanwhile) starts the count again.
TEST_F(TakeOverTest, ALockFileWrittenAnewStartsTheCountAgain) {
    write_foreign_lock(lock(), 30);
    clock->at(3.0, [&] { write_foreign_lock(lock(), 40); });
    const double start = now();
    ASSERT_TRUE(open());
    const double waited = now() - start;
    EXPECT_GE(waited, 3.0 + common::kLockWaitSeconds - kTick);
    EXPECT_LE(waited, 3.0 + common::kLockWaitSeconds + 2 * common::kLockPollSeconds +
                          common::kLockRecheckSeconds + kTick);
    close_file();
}

// After taking over, the station looks once more 0.1 s later: a register that took the lock
// over at the same moment and wrote over this station's file has it, and the wait goes on.
TEST_F(TakeOverTest, ALockFileWrittenOverRightAfterTheTakeOverIsNotOurs) {
    write_foreign_lock(lock(), 30);
    clock->at_pause(common::kLockRecheckSeconds, [&] { write_foreign_lock(lock(), 40); });
    const double start = now();
    ASSERT_TRUE(open());
    const double waited = now() - start;
    // The register's file was counted from its own start, 5 seconds after the first.
    EXPECT_GE(waited, 2 * common::kLockWaitSeconds + common::kLockRecheckSeconds - kTick);
    EXPECT_LE(waited, 2 * common::kLockWaitSeconds + 2 * common::kLockRecheckSeconds +
                          2 * common::kLockPollSeconds + 2 * kTick);
    EXPECT_FALSE(anchor_free(anchor()));
    close_file();
    EXPECT_FALSE(file_present(lock()));
}

// The program ends during that look (its window closed): the lock file it wrote is deleted
// on the way out as its own, and the anchor goes with it.
TEST_F(TakeOverTest, AWayOutDuringTheLookAfterTheTakeOverReleasesTheLock) {
    write_foreign_lock(lock(), 30);
    clock->at_pause(common::kLockRecheckSeconds, [] { con::end_program_now(); });
    h.run([&] { open(); });
    EXPECT_FALSE(file_present(lock()));
    EXPECT_TRUE(anchor_free(anchor()));
    EXPECT_EQ(common::HeldDataLockCount(), 0);
}

// Where no byte-range lock can be placed beside the lock file, the take-over is made as
// without the anchor.
TEST_F(TakeOverTest, WhereNoAnchorCanBeLockedTheTakeOverIsMadeWithoutOne) {
    const std::vector<std::pair<std::string, std::function<void()>>> anchors = {
        {"a folder", [&] { fs::create_directory(anchor()); }},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(anchor().c_str(), 0666), 0); }},
    };
    for (const auto& [what, make] : anchors) {
        make();
        write_foreign_lock(lock());
        const double start = now();
        ASSERT_TRUE(open()) << what;
        EXPECT_GE(now() - start, common::kLockWaitSeconds) << what;
        close_file();
        EXPECT_FALSE(file_present(lock())) << what;
        fs::remove(anchor());
    }
}

// A folder in the lock file's place is no lock anyone can take: the open fails after the
// 5 seconds, as a lock file that cannot be written does.
TEST_F(TakeOverTest, ALockNameTakenByAFolderFailsTheOpenAfterFiveSeconds) {
    fs::create_directory(lock());
    const double start = now();
    EXPECT_FALSE(open());
    EXPECT_GE(now() - start, common::kLockWaitSeconds - kTick);
    EXPECT_LE(now() - start, common::kLockWaitSeconds + common::kLockPollSeconds + kTick);
    EXPECT_EQ(common::HeldDataLockCount(), 0);
    EXPECT_TRUE(anchor_free(anchor()));
    EXPECT_TRUE(fs::is_directory(lock()));
}

TEST_F(TakeOverTest, AnAdoptionFailsWhileAnotherLiveStationHoldsTheAnchor) {
    write_file(lock(), kStop);
    const std::optional<con::FileIdentity> left = con::file_identity(lock());
    ASSERT_TRUE(left);
    OtherStation other(anchor());
    EXPECT_FALSE(common::AdoptDataLock(".RCV", "", *left));
    EXPECT_EQ(common::HeldDataLockCount(), 0);
    EXPECT_FALSE(con::handler_armed());
    other.end();
    ASSERT_TRUE(common::AdoptDataLock(".RCV", "", *left));
    // Adopting it again while it is held keeps the one hold.
    EXPECT_TRUE(common::AdoptDataLock(".RCV", "", *left));
    EXPECT_EQ(common::HeldDataLockCount(), 1);
    EXPECT_FALSE(anchor_free(anchor()));
    close_file();
    EXPECT_TRUE(anchor_free(anchor()));
}

// A stop asked for by a signal waits while a lock is held: the files are closed first.
TEST_F(TakeOverTest, AStopAskedForWhileALockIsHeldWaitsForItsRelease) {
    ASSERT_TRUE(open());
    con::keyboard().request_stop();
    EXPECT_NO_THROW(con::inkey_string());
    close_file();
    EXPECT_THROW(con::inkey_string(), con::ProgramExit);
}

// Every station must open the anchor for writing to lock it: a new one is readable and
// writable by all, whatever the umask of the station that made it.
TEST_F(TakeOverTest, ANewAnchorIsReadableAndWritableByAll) {
    const mode_t before = umask(022);
    const bool opened = open();
    umask(before);
    ASSERT_TRUE(opened);
    close_file();
    EXPECT_EQ(fs::status(anchor()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
}

// An anchor that cannot be used for a reason other than the folder's lack of byte-range
// locks is named on standard error, once; the take-over goes on as without it.
TEST_F(TakeOverTest, AnAnchorThatCannotBeUsedIsNamedOnceOnStandardError) {
    ASSERT_TRUE(open());
    close_file();
    fs::remove(anchor());
    fs::create_directory(anchor());
    testing::internal::CaptureStderr();
    for (int round = 0; round < 2; ++round) {
        write_foreign_lock(lock());
        ASSERT_TRUE(open());
        close_file();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    const size_t first = said.find(anchor());
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(anchor(), first + 1), std::string::npos) << said;
}

// In real time: the station that releases its lock deletes its lock file and lets the
// anchor go a little later. A station that made a new lock file in between holds it once
// the anchor comes free within one poll period, on a loaded machine too.
class LateAnchorRelease : public TakeOverTest {};

TEST_F(LateAnchorRelease, ALockFileMadeBeforeTheReleaserLetsTheAnchorGoIsHeld) {
    OtherStation releaser(anchor());
    ASSERT_TRUE(releaser.holds());
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        releaser.end();
    });
    const bool opened = open(LiveHolder::EndWait);
    late.join();
    ASSERT_TRUE(opened);
    EXPECT_EQ(read_file(lock()), kStop);
    EXPECT_FALSE(anchor_free(anchor()));
    close_file();
    EXPECT_TRUE(anchor_free(anchor()));
}

}  // namespace
