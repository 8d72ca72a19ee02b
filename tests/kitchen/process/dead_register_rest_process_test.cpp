// A register killed part-way through an order (its lock file left) and started again while a
// station takes its file: the station takes the dead lock over, and its rename aside is held
// up 8 seconds (strace) so that the restarted register, which opened the file by name, writes
// its orders into the file the station takes, after the dead order's rest (by record number:
// over a short last record). The dead order ends where it was seen when the lock was taken
// over; the orders after it keep their own headings, and nothing is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filed_orders.h"
#include "stations.h"
#include "support/fixtures.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::FiledItems;
using kitchen_process::FiledOrders;
using kitchen_process::OrderItems;
using kitchen_process::OrdersOfTheRegister;
using kitchen_process::WaitFor;
using testing_support::Process;
using testing_support::TempFolder;

std::unique_ptr<Process> StartRegister(const TempFolder& data, std::vector<std::string> args) {
    args.insert(args.begin(), {data.path(), "SHOP"});
    return std::make_unique<Process>(REGISTER_ORDERS_TOOL, args, data.path());
}

// The lock file's inode and change time; none while there is no lock file.
std::pair<long long, long long> LockStamp(const std::string& lock) {
    struct stat st {};
    if (::stat(lock.c_str(), &st) != 0) return {0, 0};
    return {(long long)st.st_ino, st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
}

bool OwnFileLeft(const TempFolder& data) {
    for (const auto& e : fs::directory_iterator(data.path()))
        if (e.path().filename().string().ends_with(".taken")) return true;
    return false;
}

class DeadRegisterRestProcessTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DeadRegisterRestProcessTest, OrdersWrittenAfterTheDeadOrderKeepTheirHeadings) {
    const std::string dies = GetParam();
    TempFolder data, station;
    kitchen_process::MakeShop(data);
    kitchen_process::MakeStation(station, kitchen_process::kWaitingStationKeys);
    const std::string transfer = data / "SHOP.KIT";
    const std::string lock = data / "_HOP.KIT";
    // Order 1 whole, order 2 cut short, the lock file left.
    (void)StartRegister(data, {"--count", "2", "--seed", "5", "--dies", dies})->end_status(30);
    ASSERT_TRUE(fs::exists(lock));
    const auto dead_lock = LockStamp(lock);
    auto strace = kitchen_process::TracedStation(station, data, transfer, "rename,renameat2",
                                                 "delay_enter=8000000:when=1");
    ASSERT_TRUE(strace->started());
    // The station takes the dead lock over (after its 5 seconds) and renames the file aside:
    // the rename is held up. The register, started again, waits out the station's lock, takes
    // it over and writes orders 3 and 4 into the file of the name meanwhile.
    ASSERT_TRUE(WaitFor(40, [&] {
        const auto now = LockStamp(lock);
        return now.first != 0 && now != dead_lock;
    }));
    EXPECT_EQ(StartRegister(data, {"--first", "3", "--count", "2", "--seed", "6"})->end_status(40),
              0);
    EXPECT_TRUE(WaitFor(40, [&] {
        return !fs::exists(transfer) && !fs::exists(lock) && !OwnFileLeft(data) &&
               FiledOrders(station / "SHOP.KT2").size() >= 3;
    }));
    ::kill(kitchen_process::TracedChild(strace->pid()), SIGTERM);
    EXPECT_EQ(strace->end_status(30), 0);

    OrderItems expected = OrdersOfTheRegister({"--count", "2", "--seed", "5"});
    expected.merge(OrdersOfTheRegister({"--first", "3", "--count", "2", "--seed", "6"}));
    ASSERT_EQ(expected.size(), 4u);
    std::vector<long> numbers = {1, 2, 3, 4};
    if (dies == "between") {
        expected[2].resize(1);  // its header and first item (kitchen 1)
    } else {
        expected.erase(2);  // cut inside its first item: nothing of it is kept
        numbers = {1, 3, 4};
    }
    EXPECT_EQ(FiledOrders(station / "SHOP.KT2"), numbers);
    EXPECT_TRUE(kitchen_process::EachOrderWhole(expected, {FiledItems(station / "SHOP.KT2")}));
    EXPECT_FALSE(fs::exists(transfer));
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_FALSE(OwnFileLeft(data));
    EXPECT_FALSE(fs::exists(station / "SHOP.KTJ"));
}

INSTANTIATE_TEST_SUITE_P(Rounds, DeadRegisterRestProcessTest,
                         ::testing::Values("between", "mid-record"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] == 'b' ? "Between" : "MidRecord");
                         });

}  // namespace
