// A SIGTERM, SIGHUP or SIGINT ends a station through its exit hooks; one that comes while
// the station holds an update lock waits until the work under the lock is done and the lock
// released. The station is the lock worker as a real process on the real clock.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "lock_worker_run.h"
#include "support/dead_share.h"
#include "support/fixtures.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Process;
using testing_support::read_file;

using lock_worker_run::Counter;
using lock_worker_run::Worker;

struct StopCase {
    const char* name;
    int signal;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StopSignals : public ::testing::TestWithParam<StopCase> {
protected:
    // Starts the worker holding the lock `seconds`, then waiting for a key; waits until its
    // log reads `logged`.
    void start(const std::string& seconds, const std::string& logged) {
        testing_support::write_file(dir / "keys.txt", "{WAIT 600}");
        worker = std::make_unique<Process>(
            Worker(), std::vector<std::string>{dir.data_path(), "hold", seconds, log}, dir.path(),
            std::vector<std::string>{"CONSOLE_KEYS=" + (dir / "keys.txt")});
        ASSERT_TRUE(worker->started());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (read_file(log) != logged && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(read_file(log), logged);
    }

    testing_support::TempFolder dir;
    const std::string log = dir / "worker.log";
    std::unique_ptr<Process> worker;
};

TEST_P(StopSignals, EndTheStationAfterItsWorkUnderTheLockThroughItsExitHooks) {
    ASSERT_NO_FATAL_FAILURE(start("1.0", "held\n"));
    ::kill(worker->pid(), GetParam().signal);
    EXPECT_EQ(worker->end_status(10), 0);
    // The pause under the lock ran out, the counter was written and the lock released
    // before the key wait that came next ended the program.
    EXPECT_EQ(read_file(log), "held\nreleased\nexit hooks\n");
    EXPECT_EQ(Counter(dir / "MYSTORE.RCV"), 1);
    EXPECT_FALSE(fs::exists(dir / "_YSTORE.RCV"));
}

TEST_P(StopSignals, EndAStationThatWaitsForAKeyAtOnce) {
    ASSERT_NO_FATAL_FAILURE(start("0", "held\nreleased\n"));
    ::kill(worker->pid(), GetParam().signal);
    EXPECT_EQ(worker->end_status(10), 0);
    EXPECT_EQ(read_file(log), "held\nreleased\nexit hooks\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignals,
                         ::testing::Values(StopCase{"SIGTERM", SIGTERM}, StopCase{"SIGHUP", SIGHUP},
                                           StopCase{"SIGINT", SIGINT}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             return info.param.name;
                         });

// A station whose program thread is stuck in a call on a share that stopped answering: the
// first stop signal cannot be acted on, the second ends the process at once by the signal.
TEST(DeadShareStopSignals, ASecondSignalEndsAStationStuckOnTheShareAtOnce) {
    testing_support::TempFolder backing, dir;
    std::optional<Process> station;  // ended after the share answers again
    testing_support::DeadShare share(backing.path());
    if (!share.mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    const std::string log = dir / "worker.log";
    testing_support::write_file(dir / "keys.txt", "{WAIT 600}");
    // It opens its data file on the share, then pauses under the lock; the share dies in the
    // pause, so the counter's read or write after it waits for ever.
    Process& worker =
        station.emplace(Worker(), std::vector<std::string>{share.path() + "/", "hold", "0.3", log},
                        dir.path(), std::vector<std::string>{"CONSOLE_KEYS=" + (dir / "keys.txt")});
    ASSERT_TRUE(worker.started());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (read_file(log) != "held\n" && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(read_file(log), "held\n");
    share.block();
    std::this_thread::sleep_for(std::chrono::seconds(1));

    ::kill(worker.pid(), SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(worker.running()) << "the station ended while stuck on the share";
    ::kill(worker.pid(), SIGTERM);
    int status = 0;
    ASSERT_TRUE(worker.wait(5, status)) << "a second SIGTERM left the station running";
    EXPECT_EQ(worker.end_signal(), SIGTERM);
    EXPECT_EQ(read_file(log), "held\n");
}

}  // namespace
