// Real processes against one data folder: the register appends orders in bursts (some
// holding the lock a while) while two stations of one kitchen import them. Every order ends
// in exactly one station's store or is still in the transfer file, in the order it was
// appended, and no lock is left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "filed_orders.h"
#include "kitchen/transfer_file.h"
#include "support/fixtures.h"
#include "support/other_station.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::EachOrderOnce;
using kitchen_process::Increasing;
using kitchen_process::OrdersLeftIn;
using testing_support::Process;
using testing_support::TempFolder;

constexpr long kOrders = 10000;

std::vector<long> LoggedOrders(const std::string& path) {
    std::vector<long> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(std::stol(line));
    return out;
}

TEST(ImportProcessTest, EveryOrderReachesExactlyOneStation) {
    TempFolder data, station1, station2;
    const std::string log1 = station1 / "filed.log", log2 = station2 / "filed.log";
    Process worker1(IMPORT_WORKER, {station1.path(), data.path(), "HILLSIDE", log1},
                    station1.path());
    Process worker2(IMPORT_WORKER, {station2.path(), data.path(), "HILLSIDE", log2},
                    station2.path());
    ASSERT_TRUE(worker1.started() && worker2.started());

    const int registered = testing_support::run_process(
        REGISTER_ORDERS_TOOL,
        {data.path(), "HILLSIDE", "--count", std::to_string(kOrders), "--burst", "40", "--interval",
         "0.002", "--hold", "0.2", "--hold-every", "25", "--seed", "7"},
        data.path(), {}, 120);
    ASSERT_EQ(registered, 0);
    testing_support::write_file(data / "STOP", "");
    int status1 = -1, status2 = -1;
    ASSERT_TRUE(worker1.wait(60, status1));
    ASSERT_TRUE(worker2.wait(60, status2));
    EXPECT_EQ(status1, 0);
    EXPECT_EQ(status2, 0);

    const std::vector<long> filed1 = LoggedOrders(log1), filed2 = LoggedOrders(log2);
    const std::vector<long> left = OrdersLeftIn(data / "HILLSIDE.KIT");
    EXPECT_TRUE(Increasing(filed1));
    EXPECT_TRUE(Increasing(filed2));
    EXPECT_TRUE(Increasing(left));
    EXPECT_TRUE(EachOrderOnce({filed1, filed2, left}, kOrders));
    EXPECT_FALSE(filed1.empty());
    EXPECT_FALSE(filed2.empty());

    // Nothing but the stop mark (and a transfer file still waiting) is left in the folder,
    // beside the update lock's anchor.
    for (const auto& entry : fs::directory_iterator(data.path())) {
        const std::string name = entry.path().filename().string();
        if (testing_support::is_lock_anchor(name)) continue;
        EXPECT_TRUE(name == "STOP" || name == "HILLSIDE.KIT") << name;
    }
}

}  // namespace
