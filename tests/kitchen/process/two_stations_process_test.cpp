// Two headless kitchen programs as the two stations of one kitchen, each in its own program
// folder and sharing one data folder, sit on the order screen while the register appends
// orders in bursts. Every order ends in exactly one station's store or is still in the
// transfer file, filed in the order it was appended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "filed_orders.h"
#include "kitchen/transfer_file.h"
#include "support/fixtures.h"
#include "support/fixtures_kitchen.h"
#include "support/process.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::FiledOrders;
using kitchen_process::Increasing;
using kitchen_process::OrdersLeftIn;
using testing_support::Process;
using testing_support::TempFolder;

constexpr long kOrders = 150;  // fewer than one store holds, so neither fills

// A station: the built program in its own folder, its settings naming the data folder
// through drive F.
void MakeStation(const TempFolder& station) {
    fs::copy_file(testing_support::BuiltProgramsFolder() + "/kitchen", station / "kitchen");
    testing_support::write_kitchen_settings(station.path(),
                                            testing_support::kitchen_settings("F:\\", "SHOP", 1));
    testing_support::write_file(station / "keys.txt",
                                "{UNTIL \"Press any key.\" 10}x"
                                "{UNTIL \"[ENTER] to start.\" 10}{ENTER}{WAIT 6}"
                                "{ESC}{UNTIL \"Restart program.\" 10}1x");
}

TEST(TwoStationsProcessTest, EveryOrderIsFiledOnceAcrossTheStations) {
    TempFolder data, station1, station2;
    testing_support::StoreFileSpec shop;
    shop.kitchen1_first = 1;
    shop.kitchen1_last = 5;
    testing_support::write_store_file(data / "SHOP.POS", shop);
    MakeStation(station1);
    MakeStation(station2);
    auto run = [&](const TempFolder& station) {
        return std::vector<std::string>{"CONSOLE_KEYS=" + (station / "keys.txt"),
                                        "CONSOLE_DRIVES=C=/;F=" + data.path()};
    };
    Process kitchen1(station1 / "kitchen", {}, station1.path(), run(station1));
    Process kitchen2(station2 / "kitchen", {}, station2.path(), run(station2));
    ASSERT_TRUE(kitchen1.started() && kitchen2.started());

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
    std::multiset<long> all(filed1.begin(), filed1.end());
    all.insert(filed2.begin(), filed2.end());
    all.insert(left.begin(), left.end());
    EXPECT_EQ(all.size(), size_t(kOrders));
    const std::set<long> distinct(all.begin(), all.end());
    ASSERT_EQ(distinct.size(), size_t(kOrders));
    EXPECT_EQ(*distinct.begin(), 1);
    EXPECT_EQ(*distinct.rbegin(), kOrders);
    EXPECT_FALSE(filed1.empty() && filed2.empty());
}

}  // namespace
