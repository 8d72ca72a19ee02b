// A station restarted from its quit menu while a delete of its take is held up on the station
// alone (strace -f holds the call before it is made, so the share answers every other request
// meanwhile): the delete of its own file of the transfer file taken aside, held 7 seconds, or,
// where the rename aside is refused (EBUSY), the delete of the transfer file by its name, held
// 4 seconds, within the update lock's 5. A register appends orders meanwhile, taking the lock
// over after its 5 seconds where the station's release waits behind the delete. Once the
// delete has landed, the restarted station files every order once, in the register's order,
// and leaves nothing in the data folder but the store file and the lock's anchor, and no
// journal.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "filed_orders.h"
#include "kitchen/order_journal.h"
#include "stations.h"
#include "support/dead_share.h"
#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::EveryThreadTraced;
using kitchen_process::FiledOrders;
using kitchen_process::Numbers;
using kitchen_process::WaitFor;
using testing_support::DeadShare;
using testing_support::Process;
using testing_support::TempFolder;

constexpr long kWaiting = 3, kAppended = 3;
constexpr char kHeldOwnFile[] = "delay_enter=7000000", kHeldByName[] = "delay_enter=4000000";

// The first line of the strace log `log` that names a delete, "" while there is none.
std::string FirstDelete(const fs::path& log) {
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.find("unlink") != std::string::npos) return line;
    return "";
}

// The name of the station's own file of the transfer file that the journal `journal` names,
// "" while it names none.
std::string AsideNamed(const fs::path& journal) {
    if (!fs::exists(journal)) return "";
    const auto read = kitchen::DecodeOrderJournal(testing_support::read_file(journal));
    if (!read) return "";
    const std::string& path = read->owed.aside;
    return path.substr(path.find_last_of("\\/") + 1);
}

enum class Held { OwnFile, ByName };

class HeldDeleteRestartProcessTest : public ::testing::TestWithParam<Held> {};

TEST_P(HeldDeleteRestartProcessTest, TheRestartedStationFilesEveryOrderOnce) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    TempFolder backing, station;
    kitchen_process::MakeShop(backing);
    kitchen_process::MakeStation(station, kitchen_process::kRestartedStationKeys);
    DeadShare share(backing.path());
    if (!share.mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    const std::string data = share.path(), transfer = data + "/SHOP.KIT";
    const fs::path log = station / "strace.log";
    std::unique_ptr<Process> kitchen, tracer;
    pid_t program = 0;
    if (GetParam() == Held::OwnFile) {
        // The open of its own file held up 1.8 seconds on the share (within the layer's bound),
        // while strace goes on every thread with that file's name, which the journal names.
        kitchen_process::AppendWaitingOrders(backing / "SHOP.KIT", kWaiting);
        share.hold_requests("open", ".~SHOP.KIT.*.taken", 1.8);
        kitchen = std::make_unique<Process>(
            station / "kitchen", std::vector<std::string>{}, station.path(),
            kitchen_process::StationEnvironment(station.path(), data));
        ASSERT_TRUE(kitchen->started());
        program = kitchen->pid();
        std::string aside;
        ASSERT_TRUE(
            WaitFor(30, [&] { return !(aside = AsideNamed(station / "SHOP.KTJ")).empty(); }));
        tracer = std::make_unique<Process>(
            "/usr/bin/strace",
            std::vector<std::string>{"-qq", "-f", "-o", log.string(), "-P", data + "/" + aside,
                                     "-e", "trace=unlink,unlinkat", "-e",
                                     std::string("inject=unlink,unlinkat:") + kHeldOwnFile, "-p",
                                     std::to_string(program)},
            station.path());
        ASSERT_TRUE(tracer->started());
        ASSERT_TRUE(WaitFor(10, [&] { return EveryThreadTraced(program); }));
        share.hold_requests("open", ".~SHOP.KIT.*.taken", 0);
    } else {
        // The rename aside refused, every delete of the file of the name held up.
        kitchen_process::AppendWaitingOrders(backing / "SHOP.KIT", kWaiting);
        kitchen = std::make_unique<Process>(
            "/usr/bin/strace",
            std::vector<std::string>{
                "-qq", "-f", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o", log.string(), "-P",
                transfer, "-e", "trace=rename,renameat,renameat2,unlink,unlinkat", "-e",
                "inject=rename,renameat,renameat2:error=EBUSY", "-e",
                std::string("inject=unlink,unlinkat:") + kHeldByName, station / "kitchen"},
            station.path(), kitchen_process::StationEnvironment(station.path(), data));
        ASSERT_TRUE(kitchen->started());
        ASSERT_TRUE(WaitFor(10, [&] { return kitchen_process::TracedChild(kitchen->pid()) > 0; }));
        program = kitchen_process::TracedChild(kitchen->pid());
    }
    ASSERT_GT(program, 0);
    ASSERT_TRUE(
        WaitFor(60, [&] { return FiledOrders(station / "SHOP.KT2").size() >= size_t(kWaiting); }));
    // The delete held up is the one of the transfer file the station took.
    ASSERT_TRUE(WaitFor(20, [&] { return !FirstDelete(log).empty(); }));
    const std::string held = FirstDelete(log);
    EXPECT_NE(held.find(GetParam() == Held::OwnFile ? ".taken\"" : "/SHOP.KIT\""),
              std::string::npos)
        << held;
    Process reg(REGISTER_ORDERS_TOOL,
                {data, "SHOP", "--first", std::to_string(kWaiting + 1), "--count",
                 std::to_string(kAppended), "--parts", "0.3"},
                data);
    EXPECT_EQ(reg.end_status(60), 0);
    EXPECT_TRUE(WaitFor(40, [&] {
        return FiledOrders(station / "SHOP.KT2").size() >= size_t(kWaiting + kAppended) &&
               !fs::exists(backing / "SHOP.KIT") && !fs::exists(backing / "_HOP.KIT") &&
               !fs::exists(station / "SHOP.KTJ");
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a pass under way ends
    ::kill(program, SIGTERM);
    EXPECT_EQ(kitchen->end_status(30), 0);
    if (tracer) (void)tracer->end_status(30);

    EXPECT_EQ(FiledOrders(station / "SHOP.KT2"), Numbers(1, kWaiting + kAppended));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(backing.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".anchor._HOP.KIT", "SHOP.POS"}));
    EXPECT_FALSE(fs::exists(station / "SHOP.KTJ"));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldDeleteRestartProcessTest,
                         ::testing::Values(Held::OwnFile, Held::ByName), [](const auto& info) {
                             return std::string(info.param == Held::OwnFile ? "OwnFile" : "ByName");
                         });

}  // namespace
