// A station quit or restarted from its quit menu while a register still writes under a lock
// the station took over: the register holds the lock, writes order 1 and is called away for 8
// seconds; the station takes the lock over after its 5 seconds and files order 1; it is quit
// ("1") or restarted ("2") at once, while the register, which still believes the lock is its
// own, has order 2 to write (opening the file by its name); a second station starts once the
// first has left its order screen. Every order is filed once by the two stations together
// (order 1 by the first), order 2 whole under its own heading; no journal is left after a
// normal quit; the data folder holds nothing but the store file and the lock's anchor.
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
#include "support/fixtures.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::EachOrderOnce;
using kitchen_process::EachOrderWhole;
using kitchen_process::FiledItems;
using kitchen_process::FiledOrders;
using kitchen_process::ItemsOf;
using kitchen_process::OrderItems;
using kitchen_process::OrdersLeftIn;
using kitchen_process::OrdersOfTheRegister;
using kitchen_process::StartStation;
using kitchen_process::WaitFor;
using testing_support::Process;
using testing_support::TempFolder;

// The register's two orders in one hold of the lock: order 1, the 8-second stall, then order 2,
// each in one write, the file opened for each.
const std::vector<std::string> kOrders = {"--count", "2",       "--burst", "2",       "--seed",
                                          "11",      "--stall", "8",       "--reopen"};

// The names in the data folder.
std::vector<std::string> Names(const TempFolder& data) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class QuitBesideRegisterProcessTest : public ::testing::TestWithParam<char> {};

TEST_P(QuitBesideRegisterProcessTest, LeavesNoFiledOrderInAFileAnotherStationTakes) {
    const bool restart = GetParam() == '2';
    TempFolder data, station1, station2;
    kitchen_process::MakeShop(data);
    // Order 1 on the screen, the quit menu while order 2 is being written.
    std::string keys =
        "{UNTIL \"Press any key.\" 40}x{UNTIL \"[ENTER] to start.\" 40}{ENTER}"
        "{UNTIL \"TRANS 00001\" 60}{ESC}{UNTIL \"Restart program.\" 20}";
    keys += GetParam();
    if (!restart) keys += "x";
    if (restart)
        keys +=
            "{UNTIL \"Press any key.\" 40}{SNAP}x{UNTIL \"[ENTER] to start.\" 40}{ENTER}{WAIT 120}";
    kitchen_process::MakeStation(station1, keys);
    kitchen_process::MakeStation(station2, kitchen_process::kWaitingStationKeys);
    std::vector<std::string> env = {"CONSOLE_SCREEN=" + (station1 / "screen.txt")};
    auto kitchen1 = StartStation(station1, data, env);
    ASSERT_TRUE(kitchen1->started());
    std::this_thread::sleep_for(std::chrono::seconds(2));  // on its order screen

    std::vector<std::string> args = {data.path(), "SHOP"};
    args.insert(args.end(), kOrders.begin(), kOrders.end());
    Process reg(REGISTER_ORDERS_TOOL, args, data.path());
    ASSERT_TRUE(reg.started());
    // The station left its order screen: ended, or on its opening screen again (snapped).
    const std::string screen = station1 / "screen.txt";
    ASSERT_TRUE(WaitFor(60, [&] {
        if (!restart) return !kitchen1->running();
        return testing_support::read_file(screen).find("--- snap 1") != std::string::npos;
    }));
    // The quit came while the register still wrote.
    EXPECT_TRUE(reg.running());
    if (!restart) {
        EXPECT_EQ(kitchen1->end_status(1), 0);
        EXPECT_FALSE(fs::exists(station1 / "SHOP.KTJ")) << "a journal after a normal quit";
    }
    auto kitchen2 = StartStation(station2, data);
    ASSERT_TRUE(kitchen2->started());
    EXPECT_EQ(reg.end_status(60), 0);
    const std::string transfer = data / "SHOP.KIT";
    EXPECT_TRUE(WaitFor(40, [&] {
        return !fs::exists(transfer) && !fs::exists(data / "_HOP.KIT") &&
               !fs::exists(station2 / "SHOP.KTJ") && !fs::exists(station1 / "SHOP.KTJ");
    }));
    std::vector<Process*> running = {kitchen2.get()};
    if (restart) running.push_back(kitchen1.get());
    EXPECT_TRUE(kitchen_process::EndStations(running));

    const OrderItems expected = OrdersOfTheRegister(kOrders);
    ASSERT_EQ(expected.size(), 2u);
    const std::vector<long> filed1 = FiledOrders(station1 / "SHOP.KT2");
    EXPECT_EQ(std::count(filed1.begin(), filed1.end(), 1L), 1) << "order 1 by the first";
    EXPECT_TRUE(
        EachOrderOnce({filed1, FiledOrders(station2 / "SHOP.KT2"), OrdersLeftIn(transfer)}, 2));
    std::vector<OrderItems> found = {FiledItems(station1 / "SHOP.KT2"),
                                     FiledItems(station2 / "SHOP.KT2")};
    if (fs::exists(transfer)) found.push_back(ItemsOf(testing_support::read_file(transfer)));
    EXPECT_TRUE(EachOrderWhole(expected, found));
    EXPECT_FALSE(fs::exists(station1 / "SHOP.KTJ"));
    EXPECT_FALSE(fs::exists(station2 / "SHOP.KTJ"));
    EXPECT_EQ(Names(data), (std::vector<std::string>{".anchor._HOP.KIT", "SHOP.POS"}));
}

INSTANTIATE_TEST_SUITE_P(QuitMenu, QuitBesideRegisterProcessTest, ::testing::Values('1', '2'),
                         [](const ::testing::TestParamInfo<char>& info) {
                             return info.param == '1' ? "Quit" : "Restart";
                         });

}  // namespace
