// Two headless kitchen programs as the two stations of one kitchen, each in its own program
// folder and sharing one data folder, sit on the order screen while the register appends
// orders in bursts. Every order ends in exactly one station's store or is still in the
// transfer file, filed in the order it was appended.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "filed_orders.h"
#include "stations.h"
#include "kitchen/transfer_file.h"
#include "support/fixtures.h"
#include "support/fixtures_kitchen.h"
#include "support/process.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::EachOrderOnce;
using kitchen_process::FiledOrders;
using kitchen_process::Increasing;
using kitchen_process::OrdersLeftIn;
using testing_support::Process;
using testing_support::TempFolder;

constexpr long kOrders = 150;  // fewer than one store holds, so neither fills

// The stations sit on the order screen for 6 seconds, then end through the quit menu.
const char kKeys[] =
    "{UNTIL \"Press any key.\" 10}x"
    "{UNTIL \"[ENTER] to start.\" 10}{ENTER}{WAIT 6}"
    "{ESC}{UNTIL \"Restart program.\" 10}1x";

TEST(TwoStationsProcessTest, EveryOrderIsFiledOnceAcrossTheStations) {
    TempFolder data;
    kitchen_process::MakeShop(data);
    kitchen_process::TwoStations stations(data, kKeys);
    ASSERT_TRUE(stations.started());
    Process& kitchen1 = *stations.kitchen1;
    Process& kitchen2 = *stations.kitchen2;
    const TempFolder &station1 = stations.station1, &station2 = stations.station2;

    const int registered = testing_support::run_process(
        REGISTER_ORDERS_TOOL,
        {data.path(), "SHOP", "--count", std::to_string(kOrders), "--burst", "10", "--interval",
         "0.01", "--hold", "0.2", "--hold-every", "5", "--seed", "11"},
        data.path(), {}, 60);
    ASSERT_EQ(registered, 0);
    int status1 = -1, status2 = -1;
    ASSERT_TRUE(kitchen1.wait(30, status1));
    ASSERT_TRUE(kitchen2.wait(30, status2));
    EXPECT_EQ(status1, 0);
    EXPECT_EQ(status2, 0);

    const std::vector<long> filed1 = FiledOrders(station1 / "SHOP.KT2");
    const std::vector<long> filed2 = FiledOrders(station2 / "SHOP.KT2");
    const std::vector<long> left = OrdersLeftIn(data / "SHOP.KIT");
    EXPECT_TRUE(Increasing(filed1));
    EXPECT_TRUE(Increasing(filed2));
    EXPECT_TRUE(Increasing(left));
    EXPECT_TRUE(EachOrderOnce({filed1, filed2, left}, kOrders));
    EXPECT_FALSE(filed1.empty() && filed2.empty());
}

}  // namespace
