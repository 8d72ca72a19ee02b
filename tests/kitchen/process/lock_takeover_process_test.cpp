// Two headless kitchen stations of one kitchen wait on the register's update lock of a
// transfer file holding 60 orders: a register that died holding it, or one that holds it 6
// seconds and then deletes the lock file, whoever's it is by then. One station takes the
// lock over; the other never takes over a lock that a live station holds, so every order is
// filed exactly once. The stations are then ended by SIGTERM, through their exit hooks.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "filed_orders.h"
#include "stations.h"
#include "support/fixtures.h"
#include "support/fixtures_transfer.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::EachOrderOnce;
using kitchen_process::FiledOrders;
using kitchen_process::OrdersLeftIn;
using kitchen_process::WaitFor;
using testing_support::Process;
using testing_support::TempFolder;

constexpr int kOrders = 60;
const std::string kStop = "\"STOP\"\r\n";

// On the order screen until the test ends it.
const char kKeys[] =
    "{UNTIL \"Press any key.\" 10}x{UNTIL \"[ENTER] to start.\" 10}{ENTER}{WAIT 120}";

std::vector<testing_support::TransferOrder> Orders() {
    std::vector<testing_support::TransferOrder> orders;
    for (int n = 1; n <= kOrders; ++n) {
        char trans[8];
        std::snprintf(trans, sizeof trans, "%05d", n);
        orders.push_back({trans,
                          "ORDER " + std::string(trans),
                          "0001",
                          {testing_support::transfer_item("CHEESEBURGER", 1000, 1 + n % 5)}});
    }
    return orders;
}

enum class Register { Dead, HoldsSixSeconds };

class LockTakeOverProcessTest : public ::testing::TestWithParam<Register> {};

TEST_P(LockTakeOverProcessTest, OneStationTakesTheLockOverAndEveryOrderIsFiledOnce) {
    TempFolder data;
    kitchen_process::MakeShop(data);
    testing_support::append_transfer_orders(data / "SHOP.KIT", Orders());
    const std::string lock = data / "_HOP.KIT";
    testing_support::write_file(lock, kStop);  // the register's lock, in place first
    const auto locked_at = std::chrono::steady_clock::now();
    kitchen_process::TwoStations stations(data, kKeys);
    ASSERT_TRUE(stations.started());
    Process& kitchen1 = *stations.kitchen1;
    Process& kitchen2 = *stations.kitchen2;
    const TempFolder &station1 = stations.station1, &station2 = stations.station2;

    if (GetParam() == Register::HoldsSixSeconds) {
        std::this_thread::sleep_until(locked_at + std::chrono::seconds(6));
        fs::remove(lock);  // as the register releases its lock: whoever's file it is now
    }
    // The file is taken, and nobody holds the lock any more.
    EXPECT_TRUE(WaitFor(30, [&] { return !fs::exists(data / "SHOP.KIT") && !fs::exists(lock); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a pass under way ends

    for (Process* kitchen : {&kitchen1, &kitchen2}) ::kill(kitchen->pid(), SIGTERM);
    EXPECT_EQ(kitchen1.end_status(10), 0);
    EXPECT_EQ(kitchen2.end_status(10), 0);

    const std::vector<long> filed1 = FiledOrders(station1 / "SHOP.KT2");
    const std::vector<long> filed2 = FiledOrders(station2 / "SHOP.KT2");
    const std::vector<long> left = OrdersLeftIn(data / "SHOP.KIT");
    EXPECT_TRUE(EachOrderOnce({filed1, filed2, left}, kOrders));
    // One station took the whole file.
    EXPECT_TRUE(filed1.empty() != filed2.empty());
    EXPECT_FALSE(fs::exists(lock));
}

INSTANTIATE_TEST_SUITE_P(Registers, LockTakeOverProcessTest,
                         ::testing::Values(Register::Dead, Register::HoldsSixSeconds),
                         [](const ::testing::TestParamInfo<Register>& info) {
                             return info.param == Register::Dead ? "Dead" : "HoldsSixSeconds";
                         });

}  // namespace
