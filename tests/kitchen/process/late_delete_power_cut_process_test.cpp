// A power cut right after a change of the take given up within its bound landed late (the
// rename of the transfer file aside, or the delete of the station's own file): the station
// and the data folder lie on a share that keeps only what was synced (the dead share under
// its strict and its mild durability), the change is held up, the share stops answering all
// but the looks at names as soon as it has answered (so its folder sync cannot land) and the
// power goes. A register then appends one more order. The station started again files each
// order once, loses none, and leaves no transfer file, station file, lock file or journal.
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

// The files of the data folder's backing the station may leave: its own (taken aside) files.
std::vector<std::string> StationFiles(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename();
        if (name.rfind(".~SHOP.KIT.", 0) == 0) out.push_back(name);
    }
    return out;
}

// Which change of the take lands late: the rename aside (strace holds it up 7 seconds) or the
// delete of the station's own file (the share stops at it, and answers it 4 seconds on).
enum class Late { Rename, Delete };
struct Case {
    const char* name;
    testing_support::Durability durability;
    Late late;
};

class LateRenamePowerCutProcessTest : public ::testing::TestWithParam<Case> {};

TEST_P(LateRenamePowerCutProcessTest, NothingFiledComesBackAndNothingIsLost) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    TempFolder backing;
    const fs::path station_backing = backing / "station", data_backing = backing / "data";
    fs::create_directories(station_backing);
    fs::create_directories(data_backing);
    kitchen_process::MakeStation(station_backing.string(), kitchen_process::kWaitingStationKeys);
    kitchen_process::MakeShop(data_backing.string());
    kitchen_process::AppendWaitingOrders(data_backing / "SHOP.KIT", kWaiting);

    DeadShare share(backing.path(), GetParam().durability);
    if (!share.mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    const std::string station = share.path() + "/station", data = share.path() + "/data";
    const std::string transfer = data + "/SHOP.KIT";
    const char aside[] = "data/.~SHOP.KIT.*.taken";
    if (GetParam().late == Late::Rename) {
        share.block_all_but_names_after_rename_from("data/SHOP.KIT");
        // strace's path filter matches a rename by either of its names.
        auto traced = kitchen_process::TracedStation(
            station, data, transfer, "rename,renameat,renameat2", "delay_enter=7000000");
        ASSERT_TRUE(traced->started());
        // The rename lands on the backing folder 7 seconds after the station gave it up.
        ASSERT_TRUE(WaitFor(60, [&] { return !fs::exists(data_backing / "SHOP.KIT"); }));
        const pid_t kitchen = kitchen_process::TracedChild(traced->pid());
        ASSERT_GT(kitchen, 0);
        ::kill(kitchen, SIGKILL);
        (void)traced->end_status(30);
    } else {
        share.block_at_request("unlink", aside);
        Process first(station + "/kitchen", {}, station,
                      kitchen_process::StationEnvironment(station, data));
        ASSERT_TRUE(first.started());
        // The orders are filed; the delete of the station's own file waits on the share.
        ASSERT_TRUE(WaitFor(60, [&] {
            return FiledOrders(station_backing / "SHOP.KT2").size() == size_t(kWaiting);
        }));
        std::this_thread::sleep_for(std::chrono::seconds(4));  // the station gives it up
        // The delete lands, and the share stops again before its folder sync.
        share.block_all_but_names_after_delete_of(aside);
        share.unblock();
        ASSERT_TRUE(WaitFor(30, [&] { return StationFiles(data_backing).empty(); }));
        ::kill(first.pid(), SIGKILL);
        (void)first.end_status(30);
    }
    share.power_cut();
    // The calls the killed station left waiting on the share answer now; a second cut drops
    // what they did, as the power would have.
    share.unblock();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    share.power_cut();
    // The share's power-cut model puts files back without their modes: the program's own is
    // as it was.
    fs::permissions(station_backing / "kitchen", fs::perms::owner_all, fs::perm_options::add);

    // Strict: the rename was not durable, the file is back under its name; mild: it was.
    if (GetParam().late == Late::Rename &&
        GetParam().durability == testing_support::Durability::Strict) {
        EXPECT_TRUE(fs::exists(data_backing / "SHOP.KIT")) << "the rename was durable";
    }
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
               !fs::exists(data_backing / "SHOP.KIT") && StationFiles(data_backing).empty() &&
               !fs::exists(station_backing / "SHOP.KTJ");
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a pass under way ends
    ::kill(again.pid(), SIGTERM);
    EXPECT_EQ(again.end_status(30), 0);

    EXPECT_EQ(FiledOrders(station_backing / "SHOP.KT2"), Numbers(1, kWaiting + 1));
    EXPECT_FALSE(fs::exists(data_backing / "SHOP.KIT"));
    EXPECT_FALSE(fs::exists(data_backing / "_HOP.KIT"));
    EXPECT_TRUE(StationFiles(data_backing).empty())
        << testing::PrintToString(StationFiles(data_backing));
    EXPECT_FALSE(fs::exists(station_backing / "SHOP.KTJ"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LateRenamePowerCutProcessTest,
    ::testing::Values(Case{"RenameStrict", testing_support::Durability::Strict, Late::Rename},
                      Case{"RenameMild", testing_support::Durability::Mild, Late::Rename},
                      Case{"DeleteStrict", testing_support::Durability::Strict, Late::Delete},
                      Case{"DeleteMild", testing_support::Durability::Mild, Late::Delete}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
