// The end of the transfer file as stations on their real programs meet it: a register that
// honours the update lock writes a whole order, then a last one without its end mark (one
// station, two stations, print-only); a register killed in the middle of a record or between
// two records (its lock file left), then one that appends whole orders; a station that quits
// while the rest of such an order waits, then a second station. Every order ends once in
// one store, whole under its own heading, and nothing is left: no transfer file, no lock file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/datafile.h"
#include "filed_orders.h"
#include "stations.h"
#include "support/fixtures.h"
#include "support/fixtures_transfer.h"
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
using testing_support::transfer_item;
using testing_support::TransferOrder;

const TransferOrder kWhole{"00001", "FIRST", "0001", {transfer_item("SOUP", 1000, 1)}};
// The last order of the file: no end mark closes it.
const TransferOrder kOpen{"00002",
                          "LAST",
                          "0002",
                          {transfer_item("FRIES", 2000, 2), transfer_item("TEA", 1000, 3)},
                          false};

// Appends `orders` under the update lock as a register that honours it: waits while the lock
// file is there, makes it, appends, deletes it.
void RegisterAppends(const TempFolder& data, const std::vector<TransferOrder>& orders) {
    const std::string lock = data / "_HOP.KIT";
    ASSERT_TRUE(WaitFor(20, [&] {
        const int fd = ::open(lock.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
        if (fd < 0) return false;
        EXPECT_EQ(::write(fd, common::kLockContent, 8), 8);
        ::close(fd);
        return true;
    }));
    testing_support::append_transfer_orders(data / "SHOP.KIT", orders);
    fs::remove(lock);
}


void LastOrderRound(int stations) {
    TempFolder data, station1, station2;
    kitchen_process::MakeShop(data);
    std::vector<std::unique_ptr<Process>> running;
    for (const TempFolder* s : {&station1, &station2}) {
        if (int(running.size()) == stations) break;
        kitchen_process::MakeStation(*s, kitchen_process::kWaitingStationKeys);
        running.push_back(StartStation(*s, data));
        ASSERT_TRUE(running.back()->started());
    }
    RegisterAppends(data, {kWhole, kOpen});
    const std::string transfer = data / "SHOP.KIT";
    EXPECT_TRUE(WaitFor(40, [&] { return !fs::exists(transfer); }));
    std::vector<Process*> all;
    for (auto& p : running) all.push_back(p.get());
    EXPECT_TRUE(kitchen_process::EndStations(all));

    const OrderItems expected = ItemsOf(testing_support::transfer_file_bytes({kWhole, kOpen}));
    ASSERT_EQ(expected.at(2).size(), 2u);
    EXPECT_TRUE(EachOrderOnce({FiledOrders(station1 / "SHOP.KT2"),
                               FiledOrders(station2 / "SHOP.KT2"), OrdersLeftIn(transfer)},
                              2));
    EXPECT_TRUE(EachOrderWhole(
        expected, {FiledItems(station1 / "SHOP.KT2"), FiledItems(station2 / "SHOP.KT2")}));
    EXPECT_FALSE(fs::exists(data / "_HOP.KIT"));
}

TEST(FileEndProcessTest, TheLastOrderWithoutItsEndMarkIsFiled) { LastOrderRound(1); }

TEST(FileEndProcessTest, TheLastOrderWithoutItsEndMarkIsFiledOnceByTwoStations) {
    LastOrderRound(2);
}

// Print-only, receipts into the spool file (which holds the latest receipt): the whole order
// is printed, then the last one without its end mark, with both its items.
TEST(FileEndProcessTest, TheLastOrderWithoutItsEndMarkIsPrinted) {
    TempFolder data, station;
    kitchen_process::MakeShop(data);
    kitchen_process::MakeStation(station, kitchen_process::kWaitingStationKeys);
    kitchen_process::SetPrintOnly(station.path(), "FILE:");
    auto kitchen = StartStation(station, data);
    ASSERT_TRUE(kitchen->started());
    const std::string spool = station / "WLSDFKJN.DRY";
    const auto printed = [&](const std::string& text) {
        return fs::exists(spool) &&
               testing_support::read_file(spool).find(text) != std::string::npos;
    };
    RegisterAppends(data, {kWhole});
    EXPECT_TRUE(WaitFor(40, [&] { return printed("TRANS 00001"); }));
    RegisterAppends(data, {kOpen});
    EXPECT_TRUE(WaitFor(20, [&] { return printed("TRANS 00002") && printed("TEA"); }));
    EXPECT_TRUE(printed("FRIES"));
    EXPECT_TRUE(WaitFor(10, [&] { return !fs::exists(data / "SHOP.KIT"); }));
    EXPECT_TRUE(kitchen_process::EndStations({kitchen.get()}));
    EXPECT_FALSE(fs::exists(data / "_HOP.KIT"));
    EXPECT_FALSE(fs::exists(station / "SHOP.KTJ"));
}

// Runs the register tool on `data` with `args` until it ends (by its own hand, with --dies);
// its end status.
int RunRegister(const TempFolder& data, std::vector<std::string> args) {
    args.insert(args.begin(), {data.path(), "SHOP"});
    Process tool(REGISTER_ORDERS_TOOL, args, data.path());
    return tool.end_status(30);
}

// The orders the register tool writes with --seed `seed` from --first `first` on, `count` of
// them, as it writes them whole.
OrderItems RegisterOrders(long first, long count, int seed) {
    return OrdersOfTheRegister({"--first", std::to_string(first), "--count", std::to_string(count),
                                "--seed", std::to_string(seed)});
}

// A register killed part-way through order 2 (`dies`), its lock file left; the station takes
// the lock over after 5 seconds and then the file. A register that starts again appends
// orders 3 and 4, filed whole under their own headings: order 2 is filed with what was
// written of it (its header and first item), or, cut inside its first item, not at all.
void DeadRegisterRound(const std::string& dies) {
    TempFolder data, station;
    kitchen_process::MakeShop(data);
    kitchen_process::MakeStation(station, kitchen_process::kWaitingStationKeys);
    auto kitchen = StartStation(station, data);
    ASSERT_TRUE(kitchen->started());
    const std::string transfer = data / "SHOP.KIT";
    RunRegister(data, {"--count", "2", "--seed", "5", "--dies", dies});
    EXPECT_TRUE(fs::exists(data / "_HOP.KIT"));
    EXPECT_TRUE(WaitFor(30, [&] { return !fs::exists(transfer); }));
    EXPECT_EQ(RunRegister(data, {"--first", "3", "--count", "2", "--seed", "6"}), 0);
    EXPECT_TRUE(WaitFor(30, [&] { return !fs::exists(transfer); }));
    EXPECT_TRUE(kitchen_process::EndStations({kitchen.get()}));

    OrderItems expected = RegisterOrders(1, 2, 5);
    expected.merge(RegisterOrders(3, 2, 6));
    ASSERT_EQ(expected.size(), 4u);
    // The register's first item of an order is always one of kitchen 1.
    if (dies == "between") expected[2].resize(1);
    else expected.erase(2);
    std::vector<long> filed = FiledOrders(station / "SHOP.KT2");
    std::vector<long> numbers;
    for (const auto& [n, items] : expected) numbers.push_back(n);
    EXPECT_EQ(filed, numbers);
    EXPECT_TRUE(EachOrderWhole(expected, {FiledItems(station / "SHOP.KT2")}));
    EXPECT_FALSE(fs::exists(data / "_HOP.KIT"));
    EXPECT_FALSE(fs::exists(station / "SHOP.KTJ"));
}

TEST(FileEndProcessTest, ARegisterKilledInTheMiddleOfARecord) { DeadRegisterRound("mid-record"); }

TEST(FileEndProcessTest, ARegisterKilledBetweenTwoRecords) { DeadRegisterRound("between"); }

// Station 1 has filed order 1 from the file of a register killed between two records; the
// rest of order 2 waits when the station is ended through its quit menu. It takes that rest
// before it ends, so a second station started then files nothing of the file again, only
// what a register appends later.
TEST(FileEndProcessTest, AStationThatQuitsWhileATailWaitsLeavesNothingToFileTwice) {
    TempFolder data, station1, station2;
    kitchen_process::MakeShop(data);
    kitchen_process::MakeStation(station1,
                                 "{UNTIL \"Press any key.\" 40}x{UNTIL \"[ENTER] to start.\" 40}"
                                 "{ENTER}{UNTIL \"TRANS 00001\" 40}{ESC}"
                                 "{UNTIL \"Restart program.\" 10}1x");
    kitchen_process::MakeStation(station2, kitchen_process::kWaitingStationKeys);
    auto kitchen1 = StartStation(station1, data);
    ASSERT_TRUE(kitchen1->started());
    RunRegister(data, {"--count", "2", "--seed", "5", "--dies", "between"});
    EXPECT_EQ(kitchen1->end_status(40), 0);
    const std::string transfer = data / "SHOP.KIT";
    EXPECT_FALSE(fs::exists(transfer));

    auto kitchen2 = StartStation(station2, data);
    ASSERT_TRUE(kitchen2->started());
    EXPECT_EQ(RunRegister(data, {"--first", "3", "--count", "1", "--seed", "6"}), 0);
    EXPECT_TRUE(WaitFor(30, [&] { return !fs::exists(transfer); }));
    EXPECT_TRUE(kitchen_process::EndStations({kitchen2.get()}));

    EXPECT_EQ(FiledOrders(station1 / "SHOP.KT2"), (std::vector<long>{1, 2}));
    EXPECT_EQ(FiledOrders(station2 / "SHOP.KT2"), (std::vector<long>{3}));
    OrderItems expected = RegisterOrders(1, 2, 5);
    expected.merge(RegisterOrders(3, 1, 6));
    expected[2].resize(1);
    EXPECT_TRUE(EachOrderWhole(
        expected, {FiledItems(station1 / "SHOP.KT2"), FiledItems(station2 / "SHOP.KT2")}));
    EXPECT_FALSE(fs::exists(data / "_HOP.KIT"));
}

}  // namespace
