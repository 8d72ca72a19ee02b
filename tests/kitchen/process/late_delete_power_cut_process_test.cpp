// A power cut right after a delete of the transfer file that was given up within its bound
// landed late: the station and the data folder lie on a share that keeps only what was synced
// (the dead share under its strict durability), strace holds up the delete 7 seconds, the
// share stops answering all but the looks at names as soon as the delete has answered (so its
// folder sync cannot land) and the power goes. The transfer file comes back with the orders
// the station filed; a register appends one more. The station started again files none of
// them twice, loses none, and leaves no transfer file, lock file or journal.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "filed_orders.h"
#include "stations.h"
#include "support/dead_share.h"
#include "support/fixtures.h"
#include "support/fixtures_transfer.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::FiledOrders;
using kitchen_process::Numbers;
using kitchen_process::WaitFor;
using testing_support::DeadShare;
using testing_support::Process;
using testing_support::TempFolder;

constexpr long kWaiting = 6;

TEST(LateDeletePowerCutProcessTest, NothingFiledComesBackAndNothingIsLost) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    TempFolder backing;
    const fs::path station_backing = backing / "station", data_backing = backing / "data";
    fs::create_directories(station_backing);
    fs::create_directories(data_backing);
    kitchen_process::MakeStation(station_backing.string(), kitchen_process::kWaitingStationKeys);
    kitchen_process::MakeShop(data_backing.string());
    kitchen_process::AppendWaitingOrders(data_backing / "SHOP.KIT", kWaiting);

    DeadShare share(backing.path(), testing_support::Durability::Strict);
    if (!share.mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    const std::string station = share.path() + "/station", data = share.path() + "/data";
    const std::string transfer = data + "/SHOP.KIT";
    share.block_all_but_names_after_delete_of("data/SHOP.KIT");
    auto traced =
        kitchen_process::TracedStation(station, data, transfer, "unlink", "delay_enter=7000000");
    ASSERT_TRUE(traced->started());
    // The delete lands on the backing folder 7 seconds after the station gave it up.
    ASSERT_TRUE(WaitFor(60, [&] { return !fs::exists(data_backing / "SHOP.KIT"); }));
    const pid_t kitchen = kitchen_process::TracedChild(traced->pid());
    ASSERT_GT(kitchen, 0);
    ::kill(kitchen, SIGKILL);
    (void)traced->end_status(30);
    share.power_cut();
    // The calls the killed station left waiting on the share answer now; a second cut drops
    // what they did, as the power would have.
    share.unblock();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    share.power_cut();
    // The share's power-cut model puts files back without their modes: the program's own is
    // as it was.
    fs::permissions(station_backing / "kitchen", fs::perms::owner_all, fs::perm_options::add);

    ASSERT_TRUE(fs::exists(data_backing / "SHOP.KIT")) << "the delete was durable: no cut after it";
    EXPECT_EQ(FiledOrders(station_backing / "SHOP.KT2"), Numbers(1, kWaiting));
    testing_support::append_transfer_orders(
        transfer, {{"00007",
                    "ORDER 00007",
                    "0001",
                    {testing_support::transfer_item("CHEESEBURGER", 1000, 1)}}});

    Process again(station + "/kitchen", {}, station,
                  kitchen_process::StationEnvironment(station, data));
    ASSERT_TRUE(again.started());
    EXPECT_TRUE(WaitFor(40, [&] {
        return FiledOrders(station_backing / "SHOP.KT2").size() > size_t(kWaiting) &&
               !fs::exists(data_backing / "SHOP.KIT") && !fs::exists(station_backing / "SHOP.KTJ");
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a pass under way ends
    ::kill(again.pid(), SIGTERM);
    EXPECT_EQ(again.end_status(30), 0);

    EXPECT_EQ(FiledOrders(station_backing / "SHOP.KT2"), Numbers(1, kWaiting + 1));
    EXPECT_FALSE(fs::exists(data_backing / "SHOP.KIT"));
    EXPECT_FALSE(fs::exists(data_backing / "_HOP.KIT"));
    EXPECT_FALSE(fs::exists(station_backing / "SHOP.KTJ"));
}

}  // namespace
