// A station killed at any call that changes a file while it takes a dead register's lock
// over, works under it and releases it: the next station still gets the lock (the killed
// one's anchor lock went with its process), adds its update to what the killed one wrote,
// and leaves no lock behind; the anchor file stays an empty file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "lock_worker_run.h"
#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::file_present;
using testing_support::read_file;

using lock_worker_run::Counter;
using lock_worker_run::Worker;

TEST(DataLockKillRun, AStationKilledAtAnyCallLeavesALockTheNextStationTakes) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    testing_support::TempFolder dir;
    const std::string data = dir / "MYSTORE.RCV", lock = dir / "_YSTORE.RCV",
                      anchor = dir / ".anchor._YSTORE.RCV";
    // On a virtual clock the 5-second waits take no time.
    const std::vector<std::string> env = {"CONSOLE=headless", "CONSOLE_CLOCK=12-15-2026 10:00:00"};
    const std::vector<std::string> once = {dir.data_path(), "once"};
    for (size_t place = 0; place < testing_support::kFileWriteCalls.size(); ++place) {
        if (!testing_support::in_sweep_part(place)) continue;
        const std::string& call = testing_support::kFileWriteCalls[place];
        const int killed = testing_support::kill_before_each_call(
            [&](int n) {
                for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry);
                // A register died holding the lock: its lock file, a little older.
                testing_support::write_file(lock + ".tmp", "\"STOP\"\r\n");
                fs::last_write_time(lock + ".tmp",
                                    fs::file_time_type::clock::now() - std::chrono::seconds(30));
                fs::rename(lock + ".tmp", lock);
                return testing_support::run_killed_before(call, n, Worker(), once, dir.path(), env);
            },
            [&](int n) {
                const long long before = Counter(data);
                EXPECT_LE(before, 1) << call << " " << n;
                EXPECT_EQ(testing_support::run_process(Worker(), once, dir.path(), env), 0)
                    << call << " " << n;
                EXPECT_EQ(Counter(data), before + 1) << call << " " << n;
                EXPECT_FALSE(file_present(lock)) << call << " " << n;
                ASSERT_TRUE(fs::is_regular_file(anchor)) << call << " " << n;
                EXPECT_EQ(fs::file_size(anchor), 0u) << call << " " << n;
                for (const auto& entry : fs::directory_iterator(dir.path())) {
                    const std::string name = entry.path().filename().string();
                    // A temporary that a killed take-over had not yet renamed may stay.
                    EXPECT_TRUE(name == "MYSTORE.RCV" || name == ".anchor._YSTORE.RCV" ||
                                name.rfind(".~", 0) == 0)
                        << name << " after " << call << " " << n;
                }
            },
            50);
        EXPECT_GE(killed, 0) << call;
        if (call == "rename" || call == "unlink" || call == "pwrite64") {
            EXPECT_GT(killed, 0) << call;
        }
    }
}

// Each file-changing call of a take-over fails once in turn while the station goes on: it
// adds one to the counter or says it failed (its status), and the next station still gets
// the lock, adds its one and leaves no lock behind.
TEST(DataLockFailRun, AStationWhoseCallFailsSaysSoAndLeavesALockTheNextStationTakes) {
    if (!testing_support::unaimed_fail_runs_possible())
        GTEST_SKIP() << testing_support::kUnaimedFailRunsSkip;
    testing_support::TempFolder dir;
    const std::string data = dir / "MYSTORE.RCV", lock = dir / "_YSTORE.RCV";
    const std::vector<std::string> env = {"CONSOLE=headless", "CONSOLE_CLOCK=12-15-2026 10:00:00"};
    const std::vector<std::string> once = {dir.data_path(), "once"};
    testing_support::FailOutcome last;
    const int failed = testing_support::fail_each_file_write(
        [&](const testing_support::FailedCall& call, int n) {
            for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry);
            testing_support::write_file(lock + ".tmp", "\"STOP\"\r\n");
            fs::last_write_time(lock + ".tmp",
                                fs::file_time_type::clock::now() - std::chrono::seconds(30));
            fs::rename(lock + ".tmp", lock);
            return last =
                       testing_support::run_failing_once(call, n, Worker(), once, dir.path(), env);
        },
        [&](const testing_support::FailedCall& call, int n) {
            const std::string at = call.call + " " + call.error + " #" + std::to_string(n);
            const long long before = Counter(data);
            EXPECT_LE(before, 1) << at;
            if (before == 0) {
                EXPECT_NE(last.status, 0) << at << ": nothing added, and no word of it";
            }
            EXPECT_EQ(testing_support::run_process(Worker(), once, dir.path(), env), 0) << at;
            EXPECT_EQ(Counter(data), before + 1) << at;
            EXPECT_FALSE(file_present(lock)) << at;
        },
        50);
    EXPECT_TRUE(testing_support::swept(failed));
}

}  // namespace
