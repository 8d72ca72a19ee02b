// The rename that takes the transfer file aside lands 7 seconds late on the share (strace
// holds it up), while the store has room for fewer orders than wait, and a register that takes
// the update lock over after 5 seconds writes each record in an open-write-close of its own,
// 0.25 seconds apart: the records it writes before the rename lands go into the file taken
// aside, those after it into a new file of the name, so that an order may begin in the one
// and end in the other. The orders that find no slot wait in the station's own file; started
// again with room in its store, the station files them and then what the register wrote, once
// each, whole (an order split by the rename joined under its heading) and in the order the
// register wrote them; no transfer file, lock file or journal is left.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "filed_orders.h"
#include "kitchen/state.h"
#include "stations.h"
#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::EachOrderWhole;
using kitchen_process::EveryThreadTraced;
using kitchen_process::FiledItems;
using kitchen_process::FiledOrders;
using kitchen_process::ItemsOf;
using kitchen_process::Numbers;
using kitchen_process::OrderItems;
using kitchen_process::OrdersLeftIn;
using kitchen_process::OrdersOfTheRegister;
using kitchen_process::WaitFor;
using testing_support::Process;
using testing_support::TempFolder;

// Two more orders wait than the store has slots; the register appends four.
constexpr long kWaiting = kitchen::kSlots + 2, kAppended = 4;

TEST(LateReplaceProcessTest, ARegisterThatOpensTheFileForEachRecordKeepsItsOrder) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    TempFolder data, station, waiting;
    kitchen_process::MakeShop(data);
    kitchen_process::MakeStation(station, kitchen_process::kWaitingStationKeys);
    const std::string transfer = data / "SHOP.KIT";
    kitchen_process::AppendWaitingOrders(waiting / "SHOP.KIT", kWaiting);
    OrderItems expected = ItemsOf(testing_support::read_file(waiting / "SHOP.KIT"));
    const std::vector<std::string> orders = {"--first",    std::to_string(kWaiting + 1),
                                             "--count",    std::to_string(kAppended),
                                             "--seed",     "9",
                                             "--interval", "0.1"};
    expected.merge(OrdersOfTheRegister(orders));
    ASSERT_EQ(long(expected.size()), kWaiting + kAppended);

    // The station runs with the file not there yet; strace holds up every rename of the
    // transfer file (the take's rename aside), and the file comes once strace is on every
    // thread.
    Process kitchen(station / "kitchen", {}, station.path(),
                    kitchen_process::StationEnvironment(station, data));
    ASSERT_TRUE(kitchen.started());
    std::vector<std::string> strace = {
        "-qq", "-f",
        "-o",  "/dev/null",
        "-P",  transfer,
        "-e",  "trace=rename,renameat,renameat2",
        "-e",  "inject=rename,renameat,renameat2:delay_enter=7000000"};
    strace.push_back("-p");
    strace.push_back(std::to_string(kitchen.pid()));
    Process tracer("/usr/bin/strace", strace, station.path());
    ASSERT_TRUE(tracer.started());
    ASSERT_TRUE(WaitFor(10, [&] { return EveryThreadTraced(kitchen.pid()); }));
    fs::rename(waiting / "SHOP.KIT", transfer);
    // The take has begun: its lock is there, or, once the station let it go (a take may be
    // over between two looks), the file it took aside stays.
    const auto taken_aside = [&] {
        for (const auto& e : fs::directory_iterator(data.path()))
            if (e.path().filename().string().ends_with(".taken")) return true;
        return false;
    };
    ASSERT_TRUE(WaitFor(40, [&] { return fs::exists(data / "_HOP.KIT") || taken_aside(); }));
    std::vector<std::string> args = {data.path(), "SHOP", "--reopen", "--parts", "0.25"};
    args.insert(args.end(), orders.begin(), orders.end());
    Process registers(REGISTER_ORDERS_TOOL, args, data.path());
    EXPECT_EQ(registers.end_status(60), 0);
    // The register's lock goes; the orders that found no slot wait in the station's own file
    // of the transfer file, which its journal names.
    EXPECT_TRUE(WaitFor(40, [&] { return !fs::exists(data / "_HOP.KIT"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a pass under way ends
    ::kill(kitchen.pid(), SIGTERM);
    EXPECT_EQ(kitchen.end_status(30), 0);
    (void)tracer.end_status(30);
    EXPECT_EQ(FiledOrders(station / "SHOP.KT2"), Numbers(1, kitchen::kSlots));

    // Started again with an empty store, the station files the rest once each, whole and in
    // the register's order, and leaves nothing behind.
    fs::rename(station / "SHOP.KT2", station / "FULL.KT2");
    Process again(station / "kitchen", {}, station.path(),
                  kitchen_process::StationEnvironment(station, data));
    ASSERT_TRUE(again.started());
    EXPECT_TRUE(WaitFor(40, [&] {
        return FiledOrders(station / "SHOP.KT2").size() ==
                   size_t(kWaiting + kAppended - kitchen::kSlots) &&
               !fs::exists(transfer) && !fs::exists(station / "SHOP.KTJ");
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(again.pid(), SIGTERM);
    EXPECT_EQ(again.end_status(30), 0);
    EXPECT_EQ(FiledOrders(station / "SHOP.KT2"),
              Numbers(kitchen::kSlots + 1, kWaiting + kAppended));
    EXPECT_TRUE(EachOrderWhole(
        expected, {FiledItems(station / "FULL.KT2"), FiledItems(station / "SHOP.KT2")}));
    EXPECT_FALSE(taken_aside());
    EXPECT_FALSE(fs::exists(data / "_HOP.KIT"));
    EXPECT_FALSE(fs::exists(station / "SHOP.KTJ"));
}

}  // namespace
