// The update lock's own calls meeting a share that answers late or fails, in a station run
// under strace on the real clock: a take-over whose rename answers late gives up within the
// bound and leaves neither its lock file nor its temporary once the rename answers; a lock
// file whose delete failed once goes at the station's next release, or at its exit.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lock_worker_run.h"
#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/other_station.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::file_present;
using testing_support::Process;
using testing_support::read_file;

using lock_worker_run::Within;

class LockFaults : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
        testing_support::write_file(dir / "keys.txt", "{WAIT 600}");
    }
    // The lock worker with `args` after its data folder, waiting for a key at its end, under
    // strace with `injection` on its calls `calls` (of the lock file alone unless `any_file`:
    // strace here does not pick a rename out by the name it renames to).
    void Start(const std::vector<std::string>& args, const std::string& calls,
               const std::string& injection, bool any_file = false) {
        std::vector<std::string> words{"-qq", "-f",       "-E", "ASAN_OPTIONS=detect_leaks=0",
                                       "-o",  "/dev/null"};
        if (!any_file) words.insert(words.end(), {"-P", lock});
        words.insert(words.end(),
                     {"-e", "trace=" + calls, "-e", "inject=" + calls + ":" + injection,
                      lock_worker_run::Worker(), dir.data_path()});
        words.insert(words.end(), args.begin(), args.end());
        station = std::make_unique<Process>(
            "/usr/bin/strace", words, dir.path(),
            std::vector<std::string>{"CONSOLE_KEYS=" + (dir / "keys.txt")});
        ASSERT_TRUE(station->started());
    }
    // The names in the data folder but the anchors and the test's own files.
    std::vector<std::string> DataFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (!testing_support::is_lock_anchor(name) && name != "keys.txt" &&
                name != "worker.log")
                names.push_back(name);
        }
        return names;
    }

    testing_support::TempFolder dir;
    const std::string lock = dir / "_YSTORE.RCV", log = dir / "worker.log";
    std::unique_ptr<Process> station;
};

// The take-over's rename answers after 5 s: the save fails (71) within the bound instead of
// holding the station up for the 5 s, and once the rename has answered the lock file it put
// in place goes again and no temporary stays.
TEST_F(LockFaults, ATakeOverWhoseRenameAnswersLateGivesUpInTimeAndLeavesNothing) {
    // An empty lock file reads as free at its second read: it is taken over at once, by the
    // first rename the station makes.
    testing_support::write_file(lock, "");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(
        Start({"hold", "0", log}, "rename", "delay_enter=5000000:when=1", true));
    ASSERT_TRUE(Within(10, [&] { return !read_file(log).empty(); }));
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(read_file(log), "failed\n");
    EXPECT_LT(took, 4.0);
    // The late rename has put the lock file in place and its answer deleted it again.
    EXPECT_TRUE(Within(10, [&] { return DataFiles().empty(); }))
        << DataFiles().size() << " files left, the first " << DataFiles().front();
    EXPECT_TRUE(testing_support::anchor_free(dir / ".anchor._YSTORE.RCV"));
    ::kill(testing_support::traced_child(station->pid()), SIGTERM);
    EXPECT_EQ(station->end_status(10), 0);
}

// The release's delete of the lock file fails once (EIO) at its first call on the lock file,
// the rename that sets it aside: the lock file stays until the station's next release, of
// another file's lock, deletes it.
TEST_F(LockFaults, ALockFileWhoseDeleteFailedGoesAtTheNextRelease) {
    ASSERT_NO_FATAL_FAILURE(Start({"twice", log}, "renameat", "error=EIO:when=1"));
    ASSERT_TRUE(Within(10, [&] { return read_file(log).size() >= 10; }));
    EXPECT_EQ(read_file(log), "left\ngone\n");
    EXPECT_FALSE(file_present(lock));
    ::kill(testing_support::traced_child(station->pid()), SIGTERM);
    EXPECT_EQ(station->end_status(10), 0);
}

// The same failed delete at the station's one release: the lock file stays while the station
// waits for a key, and goes at its exit.
TEST_F(LockFaults, ALockFileWhoseDeleteFailedGoesAtTheExit) {
    ASSERT_NO_FATAL_FAILURE(Start({"hold", "0", log}, "renameat", "error=EIO:when=1"));
    ASSERT_TRUE(Within(10, [&] { return read_file(log) == "held\nreleased\n"; }));
    EXPECT_TRUE(file_present(lock));
    ::kill(testing_support::traced_child(station->pid()), SIGTERM);
    EXPECT_EQ(station->end_status(10), 0);
    EXPECT_EQ(read_file(log), "held\nreleased\nexit hooks\n");
    EXPECT_FALSE(file_present(lock));
}

}  // namespace
