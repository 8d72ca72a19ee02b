// Two stations of one kitchen and a register that honours the update lock and takes it over
// after 5 seconds, appending 12 orders one every 0.3 seconds (all of them while station 1 is
// still held up, so that the file does not grow once it goes on), while station 1 is held up
// for 10 seconds in its take: at its first read of the file it took aside (the data folder on
// the tests' share, which holds that read), right before its delete (strace's delay at its
// look at the lock file, which gives up after its 2-second bound: the take keeps its anchor),
// and inside its rename of the transfer file aside (strace). Station 2 starts once station
// 1 holds the lock. Every order ends in exactly one station's store once, or still waits in the
// transfer file; no lock file and no journal is left.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "filed_orders.h"
#include "stations.h"
#include "support/dead_share.h"
#include "support/fixtures.h"
#include "support/fixtures_transfer.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::EachOrderOnce;
using kitchen_process::FiledOrders;
using kitchen_process::OrdersLeftIn;
using kitchen_process::OtherThreads;
using kitchen_process::Traced;
using kitchen_process::WaitFor;
using testing_support::DeadShare;
using testing_support::Process;
using testing_support::TempFolder;

constexpr long kWaiting = 30, kAppended = 12;

const char* const kKeys = kitchen_process::kWaitingStationKeys;

// Where station 1 is held up: strace's -P file, the call and which of its calls on it.
struct HeldUp {
    std::string file;  // in the data folder: SHOP.KIT, or the lock file _HOP.KIT
    std::string call;
    int when;
    // Counted on the bounded calls' worker thread only (strace attached to the threads the
    // station has before its first pass, its program thread left out): the take's and the
    // update lock's looks at the lock file run there, and strace counts each thread's calls
    // apart. A worker that takes the place of one given up is not traced.
    bool worker_thread = false;
    // Held on the tests' share instead: the next request `call` on a file whose name matches
    // `file` ('*' as any run of characters), whoever makes it; `when` is not used.
    bool on_share = false;
};

// The keys of station 1 when strace attaches to its worker: the start screen is snapped and
// waits 3 seconds, so that strace is attached before the first pass, and is snapped again
// right before [ENTER]; then a snapshot every half second, each taken when the order screen
// next looks for a key.
std::string AttachedKeys() {
    std::string keys =
        "{UNTIL \"Press any key.\" 40}x{UNTIL \"[ENTER] to start.\" 40}{SNAP}{WAIT 3}{SNAP}{ENTER}";
    for (int n = 0; n < 60; ++n) keys += "{WAIT 0.5}{SNAP}";
    return keys + "{WAIT 120}";
}

// Station 1 running, with strace on it as `held` says; returns strace's process.
std::unique_ptr<Process> SlowStation(const TempFolder& station, const fs::path& data,
                                     const HeldUp& held, std::unique_ptr<Process>& kitchen) {
    if (held.on_share)
        return std::make_unique<Process>(station / "kitchen", std::vector<std::string>{},
                                         station.path(),
                                         kitchen_process::StationEnvironment(station.path(), data));
    const std::string traced = data / held.file;
    const std::string injection =
        held.call + ":delay_enter=10000000:when=" + std::to_string(held.when);
    if (!held.worker_thread)
        return kitchen_process::TracedStation(
            station.path(), data, traced, held.call,
            "delay_enter=10000000:when=" + std::to_string(held.when));
    std::vector<std::string> env = kitchen_process::StationEnvironment(station.path(), data);
    env.push_back("CONSOLE_SCREEN=" + (station / "screen.txt"));
    kitchen = std::make_unique<Process>(station / "kitchen", std::vector<std::string>{},
                                        station.path(), env);
    if (!kitchen->started()) return nullptr;
    if (!WaitFor(40, [&] {
            return testing_support::read_file(station / "screen.txt").find("--- snap 1") !=
                   std::string::npos;
        }))
        return nullptr;
    std::vector<std::string> args = {"-qq", "-o", "/dev/null"};
    const std::vector<std::string> threads = OtherThreads(kitchen->pid());
    for (const std::string& t : threads) {
        args.push_back("-p");
        args.push_back(t);
    }
    for (const std::string& a : {std::string("-P"), traced, std::string("-e"), "trace=" + held.call,
                                 std::string("-e"), "inject=" + injection})
        args.push_back(a);
    auto strace = std::make_unique<Process>("/usr/bin/strace", args, station.path());
    WaitFor(5, [&] { return std::all_of(threads.begin(), threads.end(), Traced); });
    return strace;
}

// When the station in `station` took its snapshots (seconds of the steady clock), noted while
// the test polls.
struct Snapshots {
    void Note(const std::string& screen) {
        const std::string all = testing_support::read_file(screen);
        size_t count = 0;
        for (size_t at = all.find("--- snap "); at != std::string::npos;
             at = all.find("--- snap ", at + 1))
            ++count;
        const double now = Now();
        while (times.size() < count) times.push_back(now);
    }
    static double Now() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::vector<double> times;
};

void RunRound(const HeldUp& held) {
    if (!held.on_share && !testing_support::kill_runs_possible())
        GTEST_SKIP() << "strace cannot trace here";
    TempFolder backing, station1, station2;
    kitchen_process::MakeShop(backing);
    std::unique_ptr<DeadShare> share;
    if (held.on_share) {
        share = std::make_unique<DeadShare>(backing.path());
        if (!share->mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
        share->hold_request(held.call, held.file, 10);
    }
    const fs::path data = share ? fs::path(share->path()) : fs::path(backing.path());
    kitchen_process::MakeStation(station1, held.worker_thread ? AttachedKeys() : kKeys);
    kitchen_process::MakeStation(station2, kKeys);
    const std::string transfer = data / "SHOP.KIT";
    kitchen_process::AppendWaitingOrders(transfer, kWaiting);

    std::unique_ptr<Process> attached;  // station 1 when strace attaches to it
    auto slow = SlowStation(station1, data, held, attached);
    ASSERT_TRUE(slow && slow->started());
    Snapshots snaps;
    const std::string screen = station1 / "screen.txt";
    // Polled while the test waits: the station's snapshots.
    const auto watching = [&](auto done) {
        return [&, done] {
            if (held.worker_thread) snaps.Note(screen);
            return done();
        };
    };
    ASSERT_TRUE(WaitFor(40, watching([&] { return fs::exists(data / "_HOP.KIT"); })));
    const double locked_at = Snapshots::Now();

    Process registers(REGISTER_ORDERS_TOOL,
                      {data.string(), "SHOP", "--count", std::to_string(kAppended), "--first",
                       std::to_string(kWaiting + 1), "--interval", "0.3"},
                      data);
    ASSERT_TRUE(registers.started());
    Process other(station2 / "kitchen", {}, station2.path(),
                  kitchen_process::StationEnvironment(station2.path(), data));
    ASSERT_TRUE(other.started());
    EXPECT_TRUE(WaitFor(60, watching([&] { return !registers.running(); })));
    EXPECT_EQ(registers.end_status(1), 0);
    // The stations' next passes take what is left.
    EXPECT_TRUE(WaitFor(
        40, watching([&] { return !fs::exists(transfer) && !fs::exists(station1 / "SHOP.KTJ"); })));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a pass under way ends
    const pid_t kitchen = attached        ? attached->pid()
                          : held.on_share ? slow->pid()
                                          : kitchen_process::TracedChild(slow->pid());
    ASSERT_GT(kitchen, 0);
    ::kill(kitchen, SIGTERM);
    ::kill(other.pid(), SIGTERM);
    EXPECT_EQ(attached ? attached->end_status(30) : slow->end_status(30), 0);
    EXPECT_EQ(other.end_status(30), 0);

    EXPECT_TRUE(EachOrderOnce({FiledOrders(station1 / "SHOP.KT2"),
                               FiledOrders(station2 / "SHOP.KT2"), OrdersLeftIn(transfer)},
                              kWaiting + kAppended));
    EXPECT_FALSE(fs::exists(data / "_HOP.KIT"));
    EXPECT_FALSE(fs::exists(station1 / "SHOP.KTJ"));
    EXPECT_FALSE(fs::exists(station2 / "SHOP.KTJ"));
    if (!held.worker_thread) return;

    // Station 1's look gave up and it kept its anchor: station 2 filed none of the orders it
    // took; station 1 filed them and, on its next pass, what the register appended.
    const std::vector<long> others = FiledOrders(station2 / "SHOP.KT2");
    EXPECT_TRUE(std::none_of(others.begin(), others.end(), [](long n) { return n <= kWaiting; }))
        << others.size() << " filed by station 2";
    // While its look waited and gave up and the lock file was still out (the 10 seconds of
    // the outage), station 1 looked for a key at least every 3 seconds.
    ASSERT_GE(snaps.times.size(), 3u);
    for (size_t n = 2; n < snaps.times.size(); ++n) {  // from [ENTER] on
        if (snaps.times[n] > locked_at && snaps.times[n - 1] < locked_at + 9.0) {
            EXPECT_LT(snaps.times[n] - snaps.times[n - 1], 3.0) << "snapshot " << n + 1;
        }
    }
}

TEST(TakenOverProcessTest, AtTheRead) { RunRound({".~SHOP.KIT.*.taken", "read", 0, false, true}); }

// The worker looks at the lock file as the update lock takes it (the create resolves the
// name, twice, and looks at the file it made), then for the take's looks before the delete
// (the name, then the stat): whether the lock was taken over, then whether the file is as
// read, whose stat (the worker's 7th newfstatat on the lock file) is held up.
TEST(TakenOverProcessTest, RightBeforeTheDelete) { RunRound({"_HOP.KIT", "newfstatat", 7, true}); }

// The same look held up one call earlier, in the resolution of the lock file's name: the look
// is given up there, and the lock file this station wrote is deleted all the same once the
// share answers, never left behind.
TEST(TakenOverProcessTest, InTheNameOfTheLockRightBeforeTheDelete) {
    RunRound({"_HOP.KIT", "newfstatat", 6, true});
}

TEST(TakenOverProcessTest, InsideTheRenameAside) {
    RunRound({"SHOP.KIT", "rename,renameat,renameat2", 1});
}

}  // namespace
