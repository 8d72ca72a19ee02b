// Every rename of the transfer file aside lands 7 seconds late on the share (strace holds up
// each rename of it), while a register that takes the update lock over after 5 seconds writes
// each record in an open-write-close of its own, 0.25 seconds apart: what it wrote into the
// old file before the rename landed and what it wrote into the new file after it come in its
// own order, also where the station gave up on a rename within its bound and it landed after.
// Every order ends once in the store, whole under its own heading and in the order the
// register wrote them, or still waits in the transfer file; no lock file and no journal is
// left.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "filed_orders.h"
#include "stations.h"
#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::EachOrderOnce;
using kitchen_process::EachOrderWhole;
using kitchen_process::FiledItems;
using kitchen_process::FiledOrders;
using kitchen_process::Increasing;
using kitchen_process::ItemsOf;
using kitchen_process::OrderItems;
using kitchen_process::OrdersLeftIn;
using kitchen_process::OrdersOfTheRegister;
using kitchen_process::WaitFor;
using testing_support::Process;
using testing_support::TempFolder;

constexpr long kWaiting = 10, kAppended = 4;

TEST(LateDeleteProcessTest, ARegisterThatOpensTheFileForEachRecordKeepsItsOrder) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    TempFolder data, station;
    kitchen_process::MakeShop(data);
    kitchen_process::MakeStation(station, kitchen_process::kWaitingStationKeys);
    const std::string transfer = data / "SHOP.KIT";
    kitchen_process::AppendWaitingOrders(transfer, kWaiting);
    OrderItems expected = ItemsOf(testing_support::read_file(transfer));
    const std::vector<std::string> orders = {"--first",    std::to_string(kWaiting + 1),
                                             "--count",    std::to_string(kAppended),
                                             "--seed",     "9",
                                             "--interval", "0.1"};
    expected.merge(OrdersOfTheRegister(orders));
    ASSERT_EQ(long(expected.size()), kWaiting + kAppended);

    auto traced = kitchen_process::TracedStation(
        station, data, transfer, "rename,renameat,renameat2", "delay_enter=7000000");
    ASSERT_TRUE(traced->started());
    ASSERT_TRUE(WaitFor(40, [&] { return fs::exists(data / "_HOP.KIT"); }));
    std::vector<std::string> args = {data.path(), "SHOP", "--reopen", "--parts", "0.25"};
    args.insert(args.end(), orders.begin(), orders.end());
    Process registers(REGISTER_ORDERS_TOOL, args, data.path());
    EXPECT_EQ(registers.end_status(60), 0);
    EXPECT_TRUE(WaitFor(40, [&] { return !fs::exists(transfer); }));
    // The last rename, given up within its bound, is settled by a pass once it has landed.
    EXPECT_TRUE(WaitFor(10, [&] { return !fs::exists(station / "SHOP.KTJ"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a pass under way ends
    const pid_t kitchen = kitchen_process::TracedChild(traced->pid());
    ASSERT_GT(kitchen, 0);
    ::kill(kitchen, SIGTERM);
    EXPECT_EQ(traced->end_status(30), 0);

    const std::vector<long> filed = FiledOrders(station / "SHOP.KT2");
    EXPECT_TRUE(Increasing(filed));
    EXPECT_TRUE(EachOrderOnce({filed, OrdersLeftIn(transfer)}, kWaiting + kAppended));
    std::vector<OrderItems> found = {FiledItems(station / "SHOP.KT2")};
    if (fs::exists(transfer)) found.push_back(ItemsOf(testing_support::read_file(transfer)));
    EXPECT_TRUE(EachOrderWhole(expected, found));
    EXPECT_FALSE(fs::exists(data / "_HOP.KIT"));
    EXPECT_FALSE(fs::exists(station / "SHOP.KTJ"));
}

}  // namespace
