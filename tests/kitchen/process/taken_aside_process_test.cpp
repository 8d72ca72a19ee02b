// The transfer file taken aside, as stations on their real programs meet registers that
// honour the update lock and take it over after 5 seconds: a register killed part-way
// through an order (its lock file left) that starts again within a second and appends whole
// orders, with one station and with two, and once more while the station's rename aside is
// held up, so that it writes into the file taken; a rename the share refuses (EBUSY, as a share
// without delete sharing answers while a register holds the file open); a rename held up 7
// seconds while the station restarts from its quit menu. Every order is filed once, whole
// under its own heading, and nothing is left: no transfer file, no lock file, no journal and
// no file of a station's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "filed_orders.h"
#include "stations.h"
#include "support/fixtures.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::EachOrderOnce;
using kitchen_process::EachOrderWhole;
using kitchen_process::FiledItems;
using kitchen_process::FiledOrders;
using kitchen_process::OrderItems;
using kitchen_process::OrdersLeftIn;
using kitchen_process::OrdersOfTheRegister;
using kitchen_process::StartStation;
using kitchen_process::WaitFor;
using testing_support::Process;
using testing_support::TempFolder;


// The register tool on `data` with `args`, started.
std::unique_ptr<Process> StartRegister(const TempFolder& data, std::vector<std::string> args) {
    args.insert(args.begin(), {data.path(), "SHOP"});
    return std::make_unique<Process>(REGISTER_ORDERS_TOOL, args, data.path());
}

OrderItems RegisterOrders(long first, long count, int seed) {
    return OrdersOfTheRegister({"--first", std::to_string(first), "--count", std::to_string(count),
                                "--seed", std::to_string(seed)});
}

// Whether a station's own file of a transfer file taken aside is in `data`.
bool OwnFileLeft(const TempFolder& data) {
    for (const auto& e : fs::directory_iterator(data.path()))
        if (e.path().filename().string().ends_with(".taken")) return true;
    return false;
}


struct DyingRound {
    const char* dies;  // the register tool's --dies
    int stations;
};

class DyingRegisterProcessTest : public ::testing::TestWithParam<DyingRound> {};

// The register writes order 1 and dies part-way through order 2; a second later it starts
// again, waits out its lock file and appends orders 3 and 4 whole, just as a station takes
// the lock over. Order 2 is filed as far as it was written (its header and first item, or,
// cut inside its first item, not at all); 3 and 4 keep their own headings.
TEST_P(DyingRegisterProcessTest, ARegisterThatRestartsWithinSecondsLosesNothing) {
    const DyingRound round = GetParam();
    TempFolder data, station1, station2;
    kitchen_process::MakeShop(data);
    std::vector<std::unique_ptr<Process>> running;
    for (const TempFolder* s : {&station1, &station2}) {
        if (int(running.size()) == round.stations) break;
        kitchen_process::MakeStation(*s, kitchen_process::kWaitingStationKeys);
        running.push_back(StartStation(*s, data));
        ASSERT_TRUE(running.back()->started());
    }
    // The stations are on their order screens before the register begins.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Killed by its own hand part-way through order 2.
    (void)StartRegister(data, {"--count", "2", "--seed", "5", "--dies", round.dies})
        ->end_status(30);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(StartRegister(data, {"--first", "3", "--count", "2", "--seed", "6"})->end_status(40),
              0);
    const std::string transfer = data / "SHOP.KIT";
    EXPECT_TRUE(WaitFor(40, [&] {
        return !fs::exists(transfer) && !fs::exists(data / "_HOP.KIT") && !OwnFileLeft(data);
    }));
    std::vector<Process*> all;
    for (auto& p : running) all.push_back(p.get());
    EXPECT_TRUE(kitchen_process::EndStations(all));

    OrderItems expected = RegisterOrders(1, 2, 5);
    expected.merge(RegisterOrders(3, 2, 6));
    ASSERT_EQ(expected.size(), 4u);
    // The register's first item of an order is always one of kitchen 1.
    std::vector<long> numbers = {1, 2, 3, 4};
    if (std::string(round.dies) == "between") {
        expected[2].resize(1);
    } else {
        expected.erase(2);
        numbers = {1, 3, 4};
    }
    const std::vector<long> filed1 = FiledOrders(station1 / "SHOP.KT2");
    const std::vector<long> filed2 = FiledOrders(station2 / "SHOP.KT2");
    std::vector<long> all_filed = filed1;
    all_filed.insert(all_filed.end(), filed2.begin(), filed2.end());
    std::sort(all_filed.begin(), all_filed.end());
    EXPECT_EQ(all_filed, numbers);
    EXPECT_TRUE(EachOrderWhole(
        expected, {FiledItems(station1 / "SHOP.KT2"), FiledItems(station2 / "SHOP.KT2")}));
    EXPECT_FALSE(fs::exists(data / "_HOP.KIT"));
    EXPECT_FALSE(OwnFileLeft(data));
    EXPECT_FALSE(fs::exists(station1 / "SHOP.KTJ"));
    EXPECT_FALSE(fs::exists(station2 / "SHOP.KTJ"));
}

INSTANTIATE_TEST_SUITE_P(Rounds, DyingRegisterProcessTest,
                         ::testing::Values(DyingRound{"between", 1}, DyingRound{"mid-record", 1},
                                           DyingRound{"between", 2}, DyingRound{"mid-record", 2}),
                         [](const ::testing::TestParamInfo<DyingRound>& info) {
                             return std::string(info.param.dies[0] == 'b' ? "Between"
                                                                          : "MidRecord") +
                                    (info.param.stations == 1 ? "OneStation" : "TwoStations");
                         });

// The lock file's inode and change time; none while there is no lock file.
std::pair<long long, long long> LockStamp(const std::string& lock) {
    struct stat st {};
    if (::stat(lock.c_str(), &st) != 0) return {0, 0};
    return {(long long)st.st_ino, st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
}

class DeadRegisterRestProcessTest : public ::testing::TestWithParam<const char*> {};

// The register writes order 1 and dies part-way through order 2, its lock file left. The
// station takes the lock over and its rename aside is held up 8 seconds (strace), so that
// the register, started again, takes the lock over in turn and writes orders 3 and 4 into
// the file the station takes (by record number: over a short last record), after the length
// seen at the station's take-over. Order 2 ends there; 3 and 4 keep their own headings.
TEST_P(DeadRegisterRestProcessTest, OrdersWrittenAfterTheDeadOrderKeepTheirHeadings) {
    const std::string dies = GetParam();
    TempFolder data, station;
    kitchen_process::MakeShop(data);
    kitchen_process::MakeStation(station, kitchen_process::kWaitingStationKeys);
    const std::string transfer = data / "SHOP.KIT";
    const std::string lock = data / "_HOP.KIT";
    (void)StartRegister(data, {"--count", "2", "--seed", "5", "--dies", dies})->end_status(30);
    ASSERT_TRUE(fs::exists(lock));
    const auto dead_lock = LockStamp(lock);
    auto strace = kitchen_process::TracedStation(station, data, transfer, "rename,renameat2",
                                                 "delay_enter=8000000:when=1");
    ASSERT_TRUE(strace->started());
    // The station's take-over writes a lock file of its own; its rename is held up meanwhile.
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

    OrderItems expected = RegisterOrders(1, 2, 5);
    expected.merge(RegisterOrders(3, 2, 6));
    ASSERT_EQ(expected.size(), 4u);
    std::vector<long> numbers = {1, 2, 3, 4};
    if (dies == "between") {
        expected[2].resize(1);  // its header and first item (kitchen 1)
    } else {
        expected.erase(2);  // cut inside its first item: nothing of it is kept
        numbers = {1, 3, 4};
    }
    EXPECT_EQ(FiledOrders(station / "SHOP.KT2"), numbers);
    EXPECT_TRUE(EachOrderWhole(expected, {FiledItems(station / "SHOP.KT2")}));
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

// Every rename of the transfer file fails with EBUSY: the station takes it by its name, files
// its orders once, and cuts it to record 1 when its delete fails too.
TEST(TakenAsideProcessTest, ARenameTheShareRefusesLeavesTheFileTakenByItsName) {
    TempFolder data, station;
    kitchen_process::MakeShop(data);
    kitchen_process::MakeStation(station, kitchen_process::kWaitingStationKeys);
    const std::string transfer = data / "SHOP.KIT";
    auto strace = kitchen_process::TracedStation(station, data, transfer, "rename,renameat2,unlink",
                                                 "error=EBUSY");
    ASSERT_TRUE(strace->started());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    kitchen_process::AppendWaitingOrders(transfer, 3);
    EXPECT_TRUE(WaitFor(30, [&] { return FiledOrders(station / "SHOP.KT2").size() == 3; }));
    kitchen_process::AppendWaitingOrders(transfer, 5);  // 1-5 again: 4 and 5 are new
    EXPECT_TRUE(WaitFor(30, [&] { return FiledOrders(station / "SHOP.KT2").size() >= 8; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(kitchen_process::TracedChild(strace->pid()), SIGTERM);
    EXPECT_EQ(strace->end_status(30), 0);
    EXPECT_EQ(FiledOrders(station / "SHOP.KT2"), (std::vector<long>{1, 2, 3, 1, 2, 3, 4, 5}));
    EXPECT_EQ(testing_support::read_file(transfer), testing_support::transfer_record_1());
    EXPECT_FALSE(OwnFileLeft(data));
    EXPECT_FALSE(fs::exists(data / "_HOP.KIT"));
}

// Every rename of the transfer file held up 7 seconds; a register that takes the lock over
// appends meanwhile, and the station is restarted from its quit menu while the rename is out.
// The restarted station finds where the rename landed and files every order once.
TEST(TakenAsideProcessTest, ARestartWhileTheRenameIsHeldUpLosesNothing) {
    TempFolder data, station;
    kitchen_process::MakeShop(data);
    kitchen_process::MakeStation(
        station,
        "{UNTIL \"Press any key.\" 40}x{UNTIL \"[ENTER] to start.\" 40}{ENTER}{WAIT 4}{ESC}"
        "{UNTIL \"Restart program.\" 20}2{UNTIL \"Press any key.\" 40}x"
        "{UNTIL \"[ENTER] to start.\" 40}{ENTER}{WAIT 120}");
    const std::string transfer = data / "SHOP.KIT";
    kitchen_process::AppendWaitingOrders(transfer, 3);
    auto strace = kitchen_process::TracedStation(station, data, transfer, "rename,renameat2",
                                                 "delay_enter=7000000");
    ASSERT_TRUE(strace->started());
    // While the rename is out the station still holds the lock: the register takes it over.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    auto reg = StartRegister(data, {"--first", "4", "--count", "2", "--seed", "7"});
    EXPECT_EQ(reg->end_status(40), 0);
    EXPECT_TRUE(WaitFor(60, [&] {
        const std::vector<long> filed = FiledOrders(station / "SHOP.KT2");
        return filed.size() >= 5 && !fs::exists(transfer) && !OwnFileLeft(data);
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(kitchen_process::TracedChild(strace->pid()), SIGTERM);
    EXPECT_EQ(strace->end_status(30), 0);
    EXPECT_TRUE(EachOrderOnce({FiledOrders(station / "SHOP.KT2"), OrdersLeftIn(transfer)}, 5));
    EXPECT_FALSE(OwnFileLeft(data));
    EXPECT_FALSE(fs::exists(data / "_HOP.KIT"));
    EXPECT_FALSE(fs::exists(station / "SHOP.KTJ"));
}

}  // namespace
