// Two stations of one kitchen and a register that honours the update lock and takes it over
// after 5 seconds, appending 12 orders one every 0.3 seconds (all of them while station 1 is
// still held up, so that the file does not grow once it goes on), while station 1 is held up
// for 10 seconds in its take (strace's delay at one exact call): at its first read of the transfer
// file, right before its delete (its look at the lock file, the first step of the look before
// the delete), and inside the unlink itself. Station 2 starts once station 1 holds the lock. Every
// order ends in exactly one station's store once, or still waits in the transfer file; no
// lock file and no journal is left.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "filed_orders.h"
#include "stations.h"
#include "support/fixtures.h"
#include "support/fixtures_transfer.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::EachOrderOnce;
using kitchen_process::FiledOrders;
using kitchen_process::OrdersLeftIn;
using kitchen_process::WaitFor;
using testing_support::Process;
using testing_support::TempFolder;

constexpr long kWaiting = 30, kAppended = 12;

const char* const kKeys = kitchen_process::kWaitingStationKeys;

// Where station 1 is held up: strace's -P file, the call and which of its calls on it.
struct HeldUp {
    std::string file;  // in the data folder: SHOP.KIT, or the lock file _HOP.KIT
    std::string call;
    int when;
    // Counted on the program thread only (strace attached to it alone): the update lock's own
    // looks at the lock file run on the bounded calls' worker thread, and strace counts each
    // thread's calls apart.
    bool program_thread = false;
};

// The keys of station 1 when strace attaches to its program thread: the welcome screen waits a
// second, so that strace is attached before the first take.
const char kAttachedKeys[] =
    "{UNTIL \"Press any key.\" 40}{WAIT 1}x{UNTIL \"[ENTER] to start.\" 40}{ENTER}{WAIT 120}";

// Station 1 running, with strace on it as `held` says; returns strace's process.
std::unique_ptr<Process> SlowStation(const TempFolder& station, const TempFolder& data,
                                     const HeldUp& held, std::unique_ptr<Process>& kitchen) {
    const std::string traced = data / held.file;
    const std::string injection =
        held.call + ":delay_enter=10000000:when=" + std::to_string(held.when);
    if (!held.program_thread)
        return kitchen_process::TracedStation(
            station, data, traced, held.call,
            "delay_enter=10000000:when=" + std::to_string(held.when));
    kitchen =
        std::make_unique<Process>(station / "kitchen", std::vector<std::string>{}, station.path(),
                                  kitchen_process::StationEnvironment(station, data));
    if (!kitchen->started()) return nullptr;
    auto strace = std::make_unique<Process>(
        "/usr/bin/strace",
        std::vector<std::string>{"-qq", "-o", "/dev/null", "-p", std::to_string(kitchen->pid()),
                                 "-P", traced, "-e", "trace=" + held.call, "-e",
                                 "inject=" + injection},
        station.path());
    const std::string status = "/proc/" + std::to_string(kitchen->pid()) + "/status";
    WaitFor(5, [&] {
        std::ifstream in(status);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("TracerPid:", 0) == 0) return std::stol(line.substr(10)) != 0;
        return false;
    });
    return strace;
}

void RunRound(const HeldUp& held) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    TempFolder data, station1, station2;
    kitchen_process::MakeShop(data);
    kitchen_process::MakeStation(station1, held.program_thread ? kAttachedKeys : kKeys);
    kitchen_process::MakeStation(station2, kKeys);
    const std::string transfer = data / "SHOP.KIT";
    kitchen_process::AppendWaitingOrders(transfer, kWaiting);

    std::unique_ptr<Process> attached;  // station 1 when strace attaches to it
    auto slow = SlowStation(station1, data, held, attached);
    ASSERT_TRUE(slow && slow->started());
    ASSERT_TRUE(WaitFor(40, [&] { return fs::exists(data / "_HOP.KIT"); }));

    Process registers(REGISTER_ORDERS_TOOL,
                      {data.path(), "SHOP", "--count", std::to_string(kAppended), "--first",
                       std::to_string(kWaiting + 1), "--interval", "0.3"},
                      data.path());
    ASSERT_TRUE(registers.started());
    Process other(station2 / "kitchen", {}, station2.path(),
                  kitchen_process::StationEnvironment(station2, data));
    ASSERT_TRUE(other.started());
    EXPECT_EQ(registers.end_status(60), 0);
    // The stations' next passes take what is left.
    EXPECT_TRUE(WaitFor(40, [&] { return !fs::exists(transfer); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a pass under way ends
    const pid_t kitchen = attached ? attached->pid() : kitchen_process::TracedChild(slow->pid());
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
}

TEST(TakenOverProcessTest, AtTheRead) { RunRound({"SHOP.KIT", "pread64", 1}); }

// The program thread looks at the lock file (the name, then the stat) before the delete twice:
// whether the lock was taken over, then whether the file is as read; the second is held up.
TEST(TakenOverProcessTest, RightBeforeTheDelete) { RunRound({"_HOP.KIT", "newfstatat", 3, true}); }

TEST(TakenOverProcessTest, InsideTheDelete) { RunRound({"SHOP.KIT", "unlink", 1}); }

}  // namespace
