// The tests' dead share: a pass-through folder until it is blocked, then a share whose every
// call waits, as a hard mount's does when its server stops answering.
#include "support/dead_share.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <set>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::dead_share_skip_reason;
using testing_support::DeadShare;
using testing_support::Durability;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// A backing folder of the test's own.
class DeadShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/dead_share_backing.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        backing_ = pattern;
    }
    void TearDown() override { fs::remove_all(backing_); }
    fs::path backing_;
};

TEST_F(DeadShareTest, PassesBytesAndNamesThrough) {
    write_file(backing_ / "PRICES.DAT", std::string("\x01\x02\0\xff", 4));
    DeadShare share(backing_);
    if (!share.mounted()) GTEST_SKIP() << dead_share_skip_reason();
    const fs::path mount = share.path();

    EXPECT_EQ(read_file(mount / "PRICES.DAT"), std::string("\x01\x02\0\xff", 4));
    write_file(mount / "NEW.TMP", "written on the share");
    fs::rename(mount / "NEW.TMP", mount / "NEW.DAT");
    EXPECT_EQ(read_file(backing_ / "NEW.DAT"), "written on the share");
    EXPECT_FALSE(fs::exists(backing_ / "NEW.TMP"));

    // An exclusive create finds the file the backing folder has.
    EXPECT_LT(open((mount / "PRICES.DAT").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644), 0);
    EXPECT_EQ(errno, EEXIST);

    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(mount)) names.insert(e.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"PRICES.DAT", "NEW.DAT"}));
    fs::remove(mount / "NEW.DAT");
    EXPECT_FALSE(fs::exists(backing_ / "NEW.DAT"));
}

TEST_F(DeadShareTest, ABlockedReadWaitsUntilUnblocked) {
    write_file(backing_ / "POLE.DAT", "the last item");
    DeadShare share(backing_);
    if (!share.mounted()) GTEST_SKIP() << dead_share_skip_reason();
    const int fd = open((fs::path(share.path()) / "POLE.DAT").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);

    share.block();
    auto read = std::async(std::launch::async, [fd] {
        char buf[64];
        ssize_t n = pread(fd, buf, sizeof buf, 0);
        return std::string(buf, n > 0 ? size_t(n) : 0);
    });
    auto stat = std::async(std::launch::async,
                           [&] { return fs::exists(fs::path(share.path()) / "POLE.DAT"); });
    EXPECT_EQ(read.wait_for(300ms), std::future_status::timeout);
    EXPECT_EQ(stat.wait_for(0ms), std::future_status::timeout);

    share.unblock();
    ASSERT_EQ(read.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(read.get(), "the last item");
    ASSERT_EQ(stat.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(stat.get());
    close(fd);
}

TEST_F(DeadShareTest, AStopSignalDoesNotEndTheWaitAndAKillDoes) {
    write_file(backing_ / "LOCK.DAT", "");
    DeadShare share(backing_);
    if (!share.mounted()) GTEST_SKIP() << dead_share_skip_reason();
    const std::string file = (fs::path(share.path()) / "LOCK.DAT").string();
    share.block();
    // A process that takes SIGTERM as a program does (a handler), then opens the file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct sigaction sa {};
        sa.sa_handler = [](int) {};
        sigaction(SIGTERM, &sa, nullptr);
        const int fd = open(file.c_str(), O_RDONLY);
        _exit(fd >= 0 ? 0 : 1);
    }
    std::this_thread::sleep_for(200ms);
    kill(child, SIGTERM);
    std::this_thread::sleep_for(300ms);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the open returned on SIGTERM";

    kill(child, SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(done, child) << "SIGKILL did not end the wait";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(DeadShareTest, TheEndUnmountsWhileAnOperationWaits) {
    write_file(backing_ / "COUNT.DAT", "12");
    std::string mount;
    std::future<bool> waiting;
    {
        DeadShare share(backing_);
        if (!share.mounted()) GTEST_SKIP() << dead_share_skip_reason();
        mount = share.path();
        share.block();
        waiting = std::async(std::launch::async, [&] {
            std::ifstream in(fs::path(mount) / "COUNT.DAT");
            return in.good();
        });
        ASSERT_EQ(waiting.wait_for(200ms), std::future_status::timeout);
    }
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready) << "the waiting open stays";
    waiting.get();  // whichever answer it got, it got one
    EXPECT_FALSE(fs::exists(mount)) << "the mount point stays";
    EXPECT_EQ(read_file(backing_ / "COUNT.DAT"), "12");
}

// What a power cut keeps, for each durability: a synced file, a file written but not synced,
// a name made by a rename before and after its folder was synced.
struct CutCase {
    const char* name;
    Durability durability;
    bool unsynced_bytes_kept, unsynced_rename_kept;
};

class DeadSharePowerCut : public DeadShareTest, public ::testing::WithParamInterface<CutCase> {};

void sync_path(const fs::path& p, int flags) {
    const int fd = open(p.c_str(), flags);
    ASSERT_GE(fd, 0) << p;
    EXPECT_EQ(fsync(fd), 0) << p;
    close(fd);
}

TEST_P(DeadSharePowerCut, KeepsWhatWasDurable) {
    const CutCase& c = GetParam();
    write_file(backing_ / "OLD.DAT", "there before the mount");
    DeadShare share(backing_, c.durability);
    if (!share.mounted()) GTEST_SKIP() << dead_share_skip_reason();
    const fs::path mount = share.path();

    // Bytes synced, then the name made durable by the folder's sync.
    write_file(mount / "SYNCED.DAT", "synced");
    sync_path(mount / "SYNCED.DAT", O_RDONLY);
    sync_path(mount, O_RDONLY | O_DIRECTORY);
    write_file(mount / "SYNCED.DAT", "synced, then written again");
    write_file(mount / "GONE.DAT", "gone");
    sync_path(mount, O_RDONLY | O_DIRECTORY);
    // From here on the folder is not synced: a replace (the new file synced and renamed
    // over) and a delete.
    write_file(mount / "NEW.TMP", "replaced");
    sync_path(mount / "NEW.TMP", O_RDONLY);
    fs::rename(mount / "NEW.TMP", mount / "OLD.DAT");
    fs::remove(mount / "GONE.DAT");

    share.power_cut();
    EXPECT_EQ(read_file(mount / "SYNCED.DAT"),
              c.unsynced_bytes_kept ? "synced, then written again" : "synced");
    EXPECT_EQ(read_file(mount / "OLD.DAT"),
              c.unsynced_rename_kept ? "replaced" : "there before the mount");
    EXPECT_FALSE(fs::exists(mount / "NEW.TMP"));  // renamed away, or never synced
    EXPECT_EQ(fs::exists(mount / "GONE.DAT"), !c.unsynced_rename_kept);
    // The cut is the backing folder's too, and the share goes on from there.
    EXPECT_EQ(read_file(backing_ / "SYNCED.DAT"), read_file(mount / "SYNCED.DAT"));
    write_file(mount / "AFTER.DAT", "after");
    EXPECT_EQ(read_file(backing_ / "AFTER.DAT"), "after");
}

INSTANTIATE_TEST_SUITE_P(Models, DeadSharePowerCut,
                         ::testing::Values(CutCase{"Kept", Durability::Kept, true, true},
                                           CutCase{"Strict", Durability::Strict, false, false},
                                           CutCase{"Mild", Durability::Mild, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
