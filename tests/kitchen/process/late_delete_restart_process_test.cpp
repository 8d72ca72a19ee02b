// A station restarted from its quit menu while a change of its take is held up on the share
// (the data folder on the tests' share, which holds up those requests alone), given up after
// its bound and landing later: the delete of its own file of the transfer file taken aside
// (7 seconds), or, where the share refuses the rename aside (EBUSY, strace), the delete of the
// transfer file by its name (7 seconds), or its cut to record 1 where the delete is refused
// too (4 seconds). A register appends orders meanwhile, taking the lock over after its 5
// seconds where the station's release waits behind the change. Every order is filed once, in
// the register's order, and the data folder is left with nothing but the store file, the
// lock's anchor and a transfer file of record 1 alone.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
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

constexpr long kWaiting = 3, kAppended = 3;

// Which delete is held up, and what the share refuses with EBUSY (strace on the station).
struct Case {
    const char* name;
    const char* held_kinds;  // the share's requests held up
    const char* held_name;   // on that file of the data folder
    double seconds;          // how long each is held up
    const char* refused;     // the station's calls on the transfer file refused, "" for none
    bool cut;                // the transfer file is left cut to record 1
};

class LateDeleteRestartProcessTest : public ::testing::TestWithParam<Case> {};

TEST_P(LateDeleteRestartProcessTest, EveryOrderOnceInTheRegistersOrder) {
    const Case c = GetParam();
    if (*c.refused && !testing_support::kill_runs_possible())
        GTEST_SKIP() << "strace cannot trace here";
    TempFolder backing, station;
    kitchen_process::MakeShop(backing);
    kitchen_process::AppendWaitingOrders(backing / "SHOP.KIT", kWaiting);
    DeadShare share(backing.path());
    if (!share.mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    share.hold_requests(c.held_kinds, c.held_name, c.seconds);
    const std::string data = share.path(), transfer = data + "/SHOP.KIT";
    // The waiting orders filed, the restart from the quit menu at once.
    kitchen_process::MakeStation(station, kitchen_process::kRestartedStationKeys);
    std::unique_ptr<Process> kitchen;
    if (*c.refused) {
        kitchen = kitchen_process::TracedStation(station.path(), data, transfer, c.refused,
                                                 "error=EBUSY");
    } else {
        kitchen = std::make_unique<Process>(
            station / "kitchen", std::vector<std::string>{}, station.path(),
            kitchen_process::StationEnvironment(station.path(), data));
    }
    ASSERT_TRUE(kitchen->started());
    ASSERT_TRUE(
        WaitFor(60, [&] { return FiledOrders(station / "SHOP.KT2").size() >= size_t(kWaiting); }));
    // While the delete is out: a register whose lock the station may still hold.
    Process reg(REGISTER_ORDERS_TOOL,
                {data, "SHOP", "--first", std::to_string(kWaiting + 1), "--count",
                 std::to_string(kAppended), "--parts", "0.3"},
                data);
    EXPECT_EQ(reg.end_status(60), 0);
    const auto left = [&] {
        return fs::exists(backing / "SHOP.KIT") &&
               testing_support::read_file(backing / "SHOP.KIT") !=
                   testing_support::transfer_record_1();
    };
    EXPECT_TRUE(WaitFor(60, [&] {
        return FiledOrders(station / "SHOP.KT2").size() >= size_t(kWaiting + kAppended) &&
               !left() && !fs::exists(backing / "_HOP.KIT") && !fs::exists(station / "SHOP.KTJ");
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a pass under way ends
    const pid_t program =
        *c.refused ? kitchen_process::TracedChild(kitchen->pid()) : kitchen->pid();
    ASSERT_GT(program, 0);
    ::kill(program, SIGTERM);
    EXPECT_EQ(kitchen->end_status(30), 0);

    EXPECT_EQ(FiledOrders(station / "SHOP.KT2"), Numbers(1, kWaiting + kAppended));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(backing.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {".anchor._HOP.KIT", "SHOP.POS"};
    if (fs::exists(backing / "SHOP.KIT")) expected.insert(expected.begin() + 1, "SHOP.KIT");
    EXPECT_EQ(names, expected);
    if (c.cut) {
        EXPECT_EQ(testing_support::read_file(backing / "SHOP.KIT"),
                  testing_support::transfer_record_1());
    }
    EXPECT_FALSE(fs::exists(station / "SHOP.KTJ"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LateDeleteRestartProcessTest,
    ::testing::Values(Case{"OwnFile", "unlink", ".~SHOP.KIT.*.taken", 7, "", false},
                      Case{"ByName", "unlink", "SHOP.KIT", 7, "rename,renameat,renameat2", false},
                      Case{"Cut", "truncate", "SHOP.KIT", 4,
                           "rename,renameat,renameat2,unlink,unlinkat", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
