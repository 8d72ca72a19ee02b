// A station slowed for 10 seconds in its rename of the transfer file aside, while a register
// that honours the update lock (and takes it over after 5 seconds) appends an order every
// 0.7 seconds: the register's orders of those seconds are not lost with the file, and every
// order is filed exactly once.
//
// The station is first killed right at the rename of its take of orders 1-3 (its journal
// names the file it was to rename to, its lock file left); started again, it finds where the
// rename went, and strace holds up its next rename of the transfer file 10 seconds. The
// register, waiting on the crashed take's lock from the start, takes it over meanwhile.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <set>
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
using kitchen_process::FiledOrders;
using kitchen_process::OrdersLeftIn;
using kitchen_process::TracedChild;
using kitchen_process::TracedStation;
using kitchen_process::WaitFor;
using testing_support::Process;
using testing_support::TempFolder;

constexpr long kFirst = 4, kCount = 20;

const char* const kKeys = kitchen_process::kWaitingStationKeys;

TEST(SlowStationProcessTest, OrdersAppendedWhileItIsSlowBeforeTheDeleteAreFiledOnce) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    TempFolder data, station;
    kitchen_process::MakeShop(data);
    kitchen_process::MakeStation(station, kKeys);
    std::vector<testing_support::TransferOrder> first;
    for (const char* trans : {"00001", "00002", "00003"})
        first.push_back({trans,
                         std::string("ORDER ") + trans,
                         "0001",
                         {testing_support::transfer_item("CHEESEBURGER", 1000, 1)}});
    testing_support::append_transfer_orders(data / "SHOP.KIT", first);
    const std::string transfer = data / "SHOP.KIT";

    {
        auto killed =
            TracedStation(station, data, transfer, "rename,renameat2", "signal=KILL:when=1");
        ASSERT_TRUE(killed->started());
        int status = 0;
        ASSERT_TRUE(killed->wait(60, status));
    }
    ASSERT_TRUE(fs::exists(station / "SHOP.KTJ"));
    ASSERT_TRUE(fs::exists(transfer));
    ASSERT_TRUE(fs::exists(data / "_HOP.KIT"));
    ASSERT_TRUE(FiledOrders(station / "SHOP.KT2").empty());

    Process registers(REGISTER_ORDERS_TOOL,
                      {data.path(), "SHOP", "--count", std::to_string(kCount), "--first",
                       std::to_string(kFirst), "--interval", "0.7"},
                      data.path());
    ASSERT_TRUE(registers.started());
    auto slow =
        TracedStation(station, data, transfer, "rename,renameat2", "delay_enter=10000000:when=1");
    ASSERT_TRUE(slow->started());
    EXPECT_EQ(registers.end_status(60), 0);
    // The station's next passes take what is left.
    EXPECT_TRUE(WaitFor(30, [&] { return !fs::exists(transfer); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a pass under way ends
    const pid_t kitchen = TracedChild(slow->pid());
    ASSERT_GT(kitchen, 0);
    ::kill(kitchen, SIGTERM);
    EXPECT_EQ(slow->end_status(20), 0);

    const std::vector<long> filed = FiledOrders(station / "SHOP.KT2");
    const std::vector<long> left = OrdersLeftIn(transfer);
    std::multiset<long> all(filed.begin(), filed.end());
    all.insert(left.begin(), left.end());
    std::multiset<long> expected;
    for (long n = 1; n < kFirst + kCount; ++n) expected.insert(n);
    EXPECT_EQ(all, expected) << filed.size() << " filed, " << left.size() << " left";
    EXPECT_FALSE(fs::exists(station / "SHOP.KTJ"));
}

}  // namespace
