// The update lock's release on a share that stops answering: the closer answers within one
// bound, the lock file this station wrote is deleted once the share answers, after its anchor
// is let go, and a lock file another station wrote meanwhile is never deleted. And on a share
// whose anchor closes answer after the bound: the lock file goes only after the anchor.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

#include "common/datafile.h"
#include "common/shared.h"
#include "console/bounded/layer.h"
#include "console/console.h"
#include "lock_worker_run.h"
#include "support/dead_share.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::file_present;
using testing_support::read_file;

double seconds_of(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Waits at most 10 s for `done`; whether it came true.
bool within_ten_seconds(const std::function<bool()>& done) {
    return lock_worker_run::Within(10, done);
}

class DeadShareLock : public ::testing::Test {
protected:
    void SetUp() override {
        share = std::make_unique<testing_support::DeadShare>(backing.path());
        if (!share->mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
        common::shared().DataFileName = "MYSTORE";
        common::shared().DataPath = share->path() + "/";
    }
    void TearDown() override { share.reset(); }

    // Holds the update lock of MYSTORE.RCV, the data file closed again (a close of a file
    // that was open for writing is the mount's to time out).
    void HoldTheLock() {
        ASSERT_TRUE(common::OpenDataFile(1, 128, 4, ".RCV", ""));
        con::file_close(1);
        ASSERT_TRUE(file_present(backing / "_YSTORE.RCV"));
    }
    // Whether another open may take the anchor now: its lock was let go.
    bool AnchorFree() const {
        con::UniqueFd other;
        return con::anchor_try_lock(share->path() + "/.anchor._YSTORE.RCV", other) !=
               con::ByteLock::Busy;
    }

    testing_support::Harness h;
    testing_support::TempFolder backing;
    std::unique_ptr<testing_support::DeadShare> share;
};

TEST_F(DeadShareLock, TheReleaseAnswersInTimeAndTheLockFileGoesOnceTheShareAnswers) {
    HoldTheLock();
    share->block();
    EXPECT_LT(seconds_of([] { common::CloseDataFile(1, ".RCV", ""); }), 3.0);
    EXPECT_EQ(common::HeldDataLockCount(), 0);
    share->unblock();
    EXPECT_TRUE(within_ten_seconds([&] { return !file_present(backing / "_YSTORE.RCV"); }));
    EXPECT_TRUE(within_ten_seconds([&] { return AnchorFree(); }));
    // The next save takes the lock as usual.
    ASSERT_TRUE(within_ten_seconds([] { return common::OpenDataFile(1, 128, 4, ".RCV", ""); }));
    common::CloseDataFile(1, ".RCV", "");
    EXPECT_FALSE(file_present(backing / "_YSTORE.RCV"));
}

TEST_F(DeadShareLock, ALockFileAnotherStationWroteMeanwhileIsNotDeletedByTheLateRelease) {
    HoldTheLock();
    share->block();
    EXPECT_LT(seconds_of([] { common::CloseDataFile(1, ".RCV", ""); }), 3.0);
    // Another station (a register) takes the lock over while this one's delete waits.
    const std::string other = "\"STOP\"\r\n";
    testing_support::write_file(backing / "_YSTORE.RCV.tmp", other);
    fs::last_write_time(backing / "_YSTORE.RCV.tmp",
                        fs::file_time_type::clock::now() + std::chrono::seconds(30));
    fs::rename(backing / "_YSTORE.RCV.tmp", backing / "_YSTORE.RCV");
    share->unblock();
    // The late delete has run once the anchor, closed after it, is let go.
    EXPECT_TRUE(within_ten_seconds([&] { return AnchorFree(); }));
    EXPECT_TRUE(within_ten_seconds(
        [&] { return !con::bounded_given_up_on(share->path() + "/_YSTORE.RCV"); }));
    ASSERT_TRUE(file_present(backing / "_YSTORE.RCV"));
    EXPECT_EQ(read_file(backing / "_YSTORE.RCV"), other);
}

// Every request costs a round trip to the share. A free lock is taken by the exclusive create
// of its lock file alone, with no read of a lock file that is not there: the folder is listed
// only to resolve the lock file's name and the anchor's (made by this first take), where the
// read first listed it for its open and again for its look. Once the anchor is there, a take
// lists the folder once.
TEST_F(DeadShareLock, AFreeLockIsTakenByItsCreateWithoutAReadOfTheLockFile) {
    testing_support::write_file(backing / "MYSTORE.RCV", "");  // its data file is there
    testing_support::TempFolder logs;
    const std::string log = logs / "requests.txt";
    const auto listings = [&] {
        const std::string all = read_file(log), line = " readdir /\n";
        size_t n = 0;
        for (size_t at = all.find(line); at != std::string::npos; at = all.find(line, at + 1)) ++n;
        return n;
    };
    for (size_t take : {1u, 2u}) {
        std::filesystem::remove(log);
        share->log_requests(log);
        HoldTheLock();
        share->log_requests("");
        EXPECT_EQ(listings(), take == 1 ? 2u : 1u) << "take " << take;
        EXPECT_EQ(read_file(backing / "_YSTORE.RCV"), std::string(common::kLockContent));
        EXPECT_EQ(common::shared().ErrorFlag, 1);  // the lock file was missing at the first read
        common::CloseDataFile(1, ".RCV", "");
        ASSERT_TRUE(within_ten_seconds([&] { return !file_present(backing / "_YSTORE.RCV"); }));
    }
}

// A share whose anchors' closes answer after the bound (2.5 s), and another station on it:
// the lock worker, which holds the lock for the seconds it is given, releases it and waits
// for a key. This station waits for the lock on the real clock.
class SlowAnchorClose : public ::testing::Test {
protected:
    void SetUp() override {
        if (!share.mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
        testing_support::write_file(dir / "keys.txt", "{WAIT 600}");
        common::shared().DataFileName = "MYSTORE";
        common::shared().DataPath = share.path() + "/";
    }
    // Starts the other station, holding the lock `seconds`, and waits until its log reads
    // `logged`.
    void StartStation(const std::string& seconds, const std::string& logged) {
        station.emplace(lock_worker_run::Worker(),
                        std::vector<std::string>{share.path() + "/", "hold", seconds, log},
                        dir.path(), std::vector<std::string>{"CONSOLE_KEYS=" + (dir / "keys.txt")});
        ASSERT_TRUE(station->started());
        ASSERT_TRUE(within_ten_seconds([&] { return read_file(log) == logged; }));
    }
    // Ends the other station as a stop signal does.
    void EndStation() {
        ::kill(station->pid(), SIGTERM);
        EXPECT_EQ(station->end_status(10), 0);
    }

    testing_support::Harness h{testing_support::kRealClock};
    testing_support::TempFolder backing, dir;
    testing_support::DeadShare share{
        backing.path(), testing_support::Durability::Kept, {".anchor._YSTORE.RCV", 2.5}};
    const std::string log = dir / "worker.log";
    std::optional<testing_support::Process> station;
};

// The other station's release answers within the bound, and its lock file goes only once the
// close has let the anchor go, so this station, waiting for the lock meanwhile, takes it as
// soon as the file is gone.
TEST_F(SlowAnchorClose, TheLockFileGoesAfterTheAnchorSoTheNextStationTakesTheLock) {
    ASSERT_NO_FATAL_FAILURE(StartStation("0.2", "held\n"));
    EXPECT_TRUE(common::OpenDataFile(1, 16, 4, ".RCV", "")) << "error " << con::last_error();
    EXPECT_EQ(read_file(log), "held\nreleased\n");
    EXPECT_EQ(common::HeldDataLockCount(), 1);
    EXPECT_TRUE(file_present(backing / "_YSTORE.RCV"));
    EXPECT_EQ(lock_worker_run::Counter(backing / "MYSTORE.RCV"), 1);
    EXPECT_LT(seconds_of([] { common::CloseDataFile(1, ".RCV", ""); }), 3.0);
    EXPECT_TRUE(within_ten_seconds([&] { return !file_present(backing / "_YSTORE.RCV"); }));
    EndStation();
}

// The other station ends right after its release, while its lock file's delete still waits
// behind the close: its exit waits for the delete, so the lock file goes.
TEST_F(SlowAnchorClose, AStationThatEndsRightAfterItsReleaseLeavesNoLockFile) {
    ASSERT_NO_FATAL_FAILURE(StartStation("0", "held\nreleased\n"));
    EXPECT_TRUE(file_present(backing / "_YSTORE.RCV"));  // its delete waits behind the close
    EndStation();
    EXPECT_FALSE(file_present(backing / "_YSTORE.RCV"));
}

}  // namespace
