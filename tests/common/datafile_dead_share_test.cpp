// The update lock's release on a share that stops answering: the closer answers within one
// bound, the lock file this station wrote is deleted once the share answers and its anchor let
// go after it, and a lock file another station wrote meanwhile is never deleted.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "common/datafile.h"
#include "common/shared.h"
#include "console/bounded_open.h"
#include "console/console.h"
#include "support/dead_share.h"
#include "support/fixtures.h"
#include "support/harness.h"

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
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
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

}  // namespace
