// The lock of a mode-4 open without a data folder: one byte beyond any record, held by the
// open file until the closer, waited for at most five seconds, and taken on the file that
// the name leads to.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "common/datafile.h"
#include "common/shared.h"
#include "console/console.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;

constexpr double kTick = 1 / 18.2;

// Another open of `path` (another station, or anything else that opens the file) taking a
// write lock on `length` bytes at `offset`: its descriptor, or -1 when the lock is held.
int lock_elsewhere(const std::string& path, long long offset, long long length) {
    const int fd = open(path.c_str(), O_RDWR);
    if (fd < 0) return -1;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = length;
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return fd;
    close(fd);
    return -1;
}

bool free_elsewhere(const std::string& path, long long offset, long long length) {
    const int fd = lock_elsewhere(path, offset, length);
    if (fd >= 0) close(fd);
    return fd >= 0;
}

// A virtual clock that runs `on_sleep` at the first pause of a wait.
class HookClock : public con::VirtualClock {
public:
    explicit HookClock(std::function<void()> on_sleep)
        : con::VirtualClock(20000, 36000), on_sleep_(std::move(on_sleep)) {}
    void sleep(double seconds) override {
        advance(seconds);
        if (on_sleep_) std::exchange(on_sleep_, nullptr)();
    }

private:
    std::function<void()> on_sleep_;
};

class OpenLockTest : public ::testing::Test {
protected:
    OpenLockTest() {
        common::shared() = {};
        common::shared().DataFileName = "MYSTORE";
        old_cwd_ = fs::current_path();
        fs::current_path(dir_.path());
    }
    ~OpenLockTest() override {
        con::files_reset();
        common::shared() = {};
        fs::current_path(old_cwd_);
    }
    std::string data() const { return dir_ / "MYSTORE.RCV"; }

    testing_support::Harness h_;
    testing_support::TempFolder dir_;
    fs::path old_cwd_;
};

TEST_F(OpenLockTest, TheOpenHoldsOneByteBeyondAnyRecordUntilTheCloser) {
    ASSERT_TRUE(common::OpenDataFile(1, 792, 4, ".RCV", ""));
    EXPECT_FALSE(free_elsewhere(data(), common::kOpenLockOffset, 1));
    // The bytes of the records stay free for every reader and writer.
    EXPECT_TRUE(free_elsewhere(data(), 0, common::kOpenLockOffset));
    EXPECT_FALSE(con::handler_armed());
    common::CloseDataFile(1, ".RCV", "");
    EXPECT_TRUE(free_elsewhere(data(), common::kOpenLockOffset, 1));
    EXPECT_EQ(fs::directory_iterator(dir_.path())->path().filename(), "MYSTORE.RCV");
}

TEST_F(OpenLockTest, AHeldLockIsWaitedForFiveSecondsThenTheOpenGoesOn) {
    write_file(data(), "");
    const int other = lock_elsewhere(data(), common::kOpenLockOffset, 1);
    ASSERT_GE(other, 0);
    const double start = con::timer();
    ASSERT_TRUE(common::OpenDataFile(1, 792, 4, ".RCV", ""));
    const double waited = con::timer() - start;
    EXPECT_GE(waited, common::kLockWaitSeconds);
    EXPECT_LE(waited, common::kLockWaitSeconds + common::kLockPollSeconds + kTick);
    EXPECT_TRUE(con::write_record(1, 1, "PAGE"));
    common::CloseDataFile(1, ".RCV", "");
    close(other);
    EXPECT_EQ(read_file(data()).substr(0, 4), "PAGE");
}

TEST_F(OpenLockTest, ALockReleasedDuringTheWaitIsTakenAtOnce) {
    write_file(data(), "");
    const int other = lock_elsewhere(data(), common::kOpenLockOffset, 1);
    ASSERT_GE(other, 0);
    con::set_clock(std::make_unique<HookClock>([&] { close(other); }));
    const double start = con::timer();
    ASSERT_TRUE(common::OpenDataFile(1, 792, 4, ".RCV", ""));
    EXPECT_LE(con::timer() - start, common::kLockPollSeconds + kTick);
    EXPECT_FALSE(free_elsewhere(data(), common::kOpenLockOffset, 1));
    common::CloseDataFile(1, ".RCV", "");
}

// While one station waits, the station holding the lock erases the page file or replaces
// it: the waiting station must write into the file of that name, not into the old one.
TEST_F(OpenLockTest, AFileRemovedOrReplacedDuringTheWaitIsOpenedAgain) {
    for (const bool replaced : {false, true}) {
        write_file(data(), "OLD");
        const int other = lock_elsewhere(data(), common::kOpenLockOffset, 1);
        ASSERT_GE(other, 0);
        con::set_clock(std::make_unique<HookClock>([&] {
            fs::rename(data(), dir_ / "GONE");
            if (replaced) write_file(data(), "NEW");
            close(other);
        }));
        ASSERT_TRUE(common::OpenDataFile(1, 3, 4, ".RCV", ""));
        EXPECT_EQ(con::file_created(1), !replaced) << replaced;
        EXPECT_TRUE(con::write_record(1, 2, "PAG"));
        EXPECT_FALSE(free_elsewhere(data(), common::kOpenLockOffset, 1)) << replaced;
        common::CloseDataFile(1, ".RCV", "");
        EXPECT_EQ(read_file(data()), replaced ? "NEWPAG" : std::string(3, '\0') + "PAG");
        EXPECT_EQ(read_file(dir_ / "GONE"), "OLD") << replaced;
        fs::remove(dir_ / "GONE");
    }
}

}  // namespace
