// A register that takes the update lock over from a kitchen station stopped in its take
// (SIGSTOP once its lock file is there; a register takes a lock over after 5 seconds) and
// writes while the station goes on: each of its orders in parts, a pause between the writes,
// with one station and with two; or with a hold of the lock it took over for 8.5 seconds, past
// the stations' own 5 seconds, with two stations. Every order ends in exactly one station's
// store once and whole (all its items), or still waits in the transfer file; no lock file and
// no journal is left.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "filed_orders.h"
#include "kitchen/order_store.h"
#include "kitchen/transfer_file.h"
#include "stations.h"
#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::EachOrderOnce;
using kitchen_process::FiledItems;
using kitchen_process::FiledOrders;
using kitchen_process::ItemsOf;
using kitchen_process::OrderItems;
using kitchen_process::OrdersLeftIn;
using kitchen_process::OrdersOfTheRegister;
using kitchen_process::WaitFor;
using testing_support::Process;
using testing_support::TempFolder;

constexpr long kWaiting = 30;

// Whether the process `pid` is stopped (by a signal, or in a stop for its tracer).
bool Stopped(pid_t pid) {
    const std::string stat = testing_support::read_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t after = stat.rfind(')');
    return after != std::string::npos && after + 2 < stat.size() &&
           (stat[after + 2] == 'T' || stat[after + 2] == 't');
}

struct Round {
    int stations;
    std::vector<std::string> register_args;  // beside the folder, the store and --first
    long appended;
};

void RunRound(const Round& round) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    TempFolder data, station1, station2;
    kitchen_process::MakeShop(data);
    kitchen_process::MakeStation(station1, kitchen_process::kWaitingStationKeys);
    kitchen_process::MakeStation(station2, kitchen_process::kWaitingStationKeys);
    const std::string transfer = data / "SHOP.KIT";
    kitchen_process::AppendWaitingOrders(transfer, kWaiting);
    std::vector<std::string> args = round.register_args;
    args.insert(args.end(), {"--first", std::to_string(kWaiting + 1), "--count",
                             std::to_string(round.appended)});
    const OrderItems expected = OrdersOfTheRegister(args);
    ASSERT_EQ(long(expected.size()), round.appended);

    // Station 1 stopped in its take: at the second rename of the thread that takes (strace
    // counts each thread's calls), its journal's mark that the first orders are secured, its
    // lock file there.
    const auto traced = std::make_unique<Process>(
        "/usr/bin/strace",
        std::vector<std::string>{"-qq", "-f", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o",
                                 "/dev/null", "-e", "trace=rename", "-e",
                                 "inject=rename:signal=STOP:when=2", station1 / "kitchen"},
        station1.path(), kitchen_process::StationEnvironment(station1, data));
    ASSERT_TRUE(traced->started());
    pid_t kitchen1 = -1;
    int stopped = 0;  // polls in a row that found it stopped (strace stops it briefly too)
    ASSERT_TRUE(WaitFor(40, [&] {
        if (kitchen1 <= 0) kitchen1 = kitchen_process::TracedChild(traced->pid());
        stopped = kitchen1 > 0 && Stopped(kitchen1) && fs::exists(station1 / "SHOP.KTJ")
                      ? stopped + 1
                      : 0;
        return stopped >= 4;
    }));
    ASSERT_TRUE(fs::exists(data / "_HOP.KIT"));
    // The file of the name, once taken aside: gone, or the new file a register begins.
    const auto size_of = [&] {
        std::error_code e;
        const auto n = fs::file_size(transfer, e);
        return e ? std::uintmax_t(0) : n;
    };
    const auto size = size_of();
    std::vector<std::string> register_args = {data.path(), "SHOP"};
    register_args.insert(register_args.end(), args.begin(), args.end());
    Process registers(REGISTER_ORDERS_TOOL, register_args, data.path());
    ASSERT_TRUE(registers.started());
    std::unique_ptr<Process> kitchen2;
    if (round.stations == 2) {
        kitchen2 = std::make_unique<Process>(station2 / "kitchen", std::vector<std::string>{},
                                             station2.path(),
                                             kitchen_process::StationEnvironment(station2, data));
        ASSERT_TRUE(kitchen2->started());
    }
    // The register took the lock over and began to write: station 1 goes on.
    EXPECT_TRUE(WaitFor(20, [&] { return size_of() > size; }));
    ::kill(kitchen1, SIGCONT);
    EXPECT_EQ(registers.end_status(60), 0);
    // The stations' next passes take what is left.
    EXPECT_TRUE(WaitFor(30, [&] { return !fs::exists(transfer); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a pass under way ends
    ::kill(kitchen1, SIGTERM);
    if (kitchen2) ::kill(kitchen2->pid(), SIGTERM);
    EXPECT_EQ(traced->end_status(30), 0);
    if (kitchen2) {
        EXPECT_EQ(kitchen2->end_status(30), 0);
    }

    EXPECT_TRUE(EachOrderOnce({FiledOrders(station1 / "SHOP.KT2"),
                               FiledOrders(station2 / "SHOP.KT2"), OrdersLeftIn(transfer)},
                              kWaiting + round.appended));
    // The register's orders whole, wherever they are.
    OrderItems found = FiledItems(station1 / "SHOP.KT2");
    found.merge(FiledItems(station2 / "SHOP.KT2"));
    if (fs::exists(transfer)) found.merge(ItemsOf(testing_support::read_file(transfer)));
    for (const auto& [number, items] : expected) {
        const auto it = found.find(number);
        ASSERT_NE(it, found.end()) << "order " << number;
        EXPECT_EQ(it->second, items) << "order " << number;
    }
    EXPECT_FALSE(fs::exists(data / "_HOP.KIT"));
    EXPECT_FALSE(fs::exists(station1 / "SHOP.KTJ"));
    EXPECT_FALSE(fs::exists(station2 / "SHOP.KTJ"));
}

// Two orders in one hold, each header, item and end mark 0.5 seconds apart (3.5 seconds in
// all): station 1 reads on only once the register has let the lock go.
TEST(RegisterLockProcessTest, OrdersInPartsWithTwoStations) {
    RunRound({2, {"--burst", "2", "--parts", "0.5"}, 2});
}

// One station; the parts 1 second apart, so that the hold (5 seconds or more) outlasts the
// station's wait for the lock: it takes the lock back while the register still writes, and
// files the order in progress only once it is whole.
TEST(RegisterLockProcessTest, OrdersInPartsWithOneStation) {
    RunRound({1, {"--burst", "2", "--parts", "1.0"}, 2});
}

// The register holds the lock it took over 8.5 seconds: station 1 takes it back after 5
// seconds on the register's lock file, and the register then deletes that lock file as its
// own. Station 2 files nothing station 1 took.
TEST(RegisterLockProcessTest, ALockTakenOverAndHeldPastTheStationsWait) {
    RunRound({2, {"--burst", "3", "--hold-taken-over", "8.5"}, 3});
}

}  // namespace
