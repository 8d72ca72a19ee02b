// The built kitchen program answering its keys while a take waits on its data folder: a
// register that holds the update lock, a share that answers each request late, a printer
// that fails while a take is under way or in print-only mode. The data folder is the
// project's FUSE folder (without a delay it passes each call straight on).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/dead_share_run.h"
#include "support/fixtures.h"
#include "support/fixtures_kitchen.h"
#include "support/fixtures_transfer.h"

namespace kitchen_test {
namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;
using testing_support::transfer_item;

size_t Count(const std::string& bytes, const std::string& text) {
    size_t n = 0;
    for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) ++n;
    return n;
}

// The opening screens, to the order screen.
const std::string kToOrders =
    "{UNTIL \"Press any key.\" 20}x{UNTIL \"[ENTER] to start.\" 20}{ENTER}";

// A kitchen whose data folder DATA holds the store SHOP and two orders in its transfer file;
// its printer is LPT9:, which no device stands for, so that every print fails.
class KitchenKeysOnADeadShare : public testing_support::ProgramOnADeadShare {
protected:
    KitchenKeysOnADeadShare() : ProgramOnADeadShare("kitchen", "DATA") {}
    void SetUp() override {
        ProgramOnADeadShare::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        settings_.options[1] = 1;  // receipts printed
        settings_.printer_port = "LPT9:";
        testing_support::write_kitchen_settings(folder_.path(), settings_);
        testing_support::StoreFileImage store;
        store.kitchen1_first = 1;
        store.kitchen1_last = 5;
        testing_support::write_store_file(backing_ + "/SHOP.POS", store);
        testing_support::append_transfer_orders(
            transfer_, {{"10001", "TABLE 4", "0001", {transfer_item("BURGER", 2000)}},
                        {"10002", "SMITH", "0002", {transfer_item("SALAD", 1000)}}});
    }
    void TearDown() override {
        if (register_.joinable()) register_.join();
        TakeEndedAt();
    }

    // The seconds since `start` at which the screen file first held `count` snapshots; waits
    // at most `seconds`.
    bool AwaitSnapshot(size_t count, double seconds) const {
        const auto until = Steady::now() + std::chrono::duration<double>(seconds);
        while (Steady::now() < until) {
            if (testing_support::snapshots(testing_support::read_file(folder_ / "screen.txt"))
                    .size() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // A register that holds the update lock of the transfer file (its lock file holding STOP)
    // once snapshot `after` shows, appends `orders` under it, and lets it go `hold` seconds
    // later (deleting the lock file only while it is still its own).
    void RegisterHoldsTheLock(size_t after, double hold,
                              std::vector<testing_support::TransferOrder> orders = {}) {
        register_ = std::thread([this, after, hold, orders] {
            if (!AwaitSnapshot(after, 40)) return;
            testing_support::write_file(lock_, "STOP\r\n");
            struct stat made {};
            stat(lock_.c_str(), &made);
            if (!orders.empty()) testing_support::append_transfer_orders(transfer_, orders);
            std::this_thread::sleep_for(std::chrono::duration<double>(hold));
            struct stat now {};
            if (stat(lock_.c_str(), &now) == 0 && now.st_ino == made.st_ino) fs::remove(lock_);
        });
    }

    // Watches the share from now on for the end of the take of order `trans`: filed once, and
    // neither the transfer file nor the lock file left.
    void WatchForTheTakeOf(const std::string& trans) {
        const auto start = Steady::now();
        watch_ = std::thread([this, trans, start] {
            while (watching_) {
                const std::string store = testing_support::read_file(folder_ / "SHOP.KT2");
                if (Count(store, "TRANS " + trans) == 1 && !fs::exists(transfer_) &&
                    !fs::exists(lock_)) {
                    take_ended_at_ = std::chrono::duration<double>(Steady::now() - start).count();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    // The seconds after the watch began at which the take had ended (-1: not seen); the watch
    // ends.
    double TakeEndedAt() {
        watching_ = false;
        if (watch_.joinable()) watch_.join();
        return take_ended_at_;
    }

    // Each of the first `count` snapshots showed within `seconds` of the one before; the
    // longest such wait goes into the test's output, as the figure of the run.
    void ExpectEachWithin(double seconds, size_t count) {
        double longest = 0;
        for (size_t n = 1; n < count && n < snap_seconds.size(); ++n) {
            const double waited = snap_seconds[n] - snap_seconds[n - 1];
            longest = std::max(longest, waited);
            EXPECT_LT(waited, seconds) << "snapshot " << n + 1;
        }
        RecordProperty("longest_wait_ms", static_cast<int>(longest * 1000));
        std::printf("longest wait between snapshots: %.2f s\n", longest);
    }

    // Each order filed once in the station's store, and the share left with the store file
    // alone (no transfer file, lock file or journal).
    void ExpectEachOrderOnceAndNothingLeft(const std::vector<std::string>& trans) {
        const std::string store = testing_support::read_file(folder_ / "SHOP.KT2");
        for (const std::string& t : trans) EXPECT_EQ(Count(store, "TRANS " + t), 1u) << t;
        EXPECT_EQ(ShareFiles(), std::vector<std::string>{"SHOP.POS"});
        EXPECT_FALSE(fs::exists(folder_ / "SHOP.KTJ"));
    }

    testing_support::KitchenSettingsImage settings_ =
        testing_support::kitchen_settings("DATA\\", "SHOP", 1);
    std::string transfer_ = backing_ + "/SHOP.KIT";
    std::string lock_ = backing_ + "/_HOP.KIT";
    std::thread register_;
    std::thread watch_;
    std::atomic<bool> watching_{true};
    std::atomic<double> take_ended_at_{-1};
};

// A register holds the lock while the transfer file waits, 4 s (it lets it go) and 8 s (the
// station takes it over after 5), from the title screen on: the order screen comes up and
// looks at its keys every half second all the same (each snapshot within 2.5 s of the one
// before, the [ENTER] that opens the screen included; the lock's wait without turns held
// them 4-5 s), then files each order once.
TEST_F(KitchenKeysOnADeadShare, WhileARegisterHoldsTheLockTheOrderScreenAnswersItsKeys) {
    for (const double hold : {4.0, 8.0}) {
        SCOPED_TRACE(hold);
        fs::remove(folder_ / "SHOP.KT2");
        if (!fs::exists(transfer_))
            testing_support::append_transfer_orders(
                transfer_, {{"10001", "TABLE 4", "0001", {transfer_item("BURGER", 2000)}},
                            {"10002", "SMITH", "0002", {transfer_item("SALAD", 1000)}}});
        testing_support::write_file(lock_, "STOP\r\n");
        struct stat made {};
        stat(lock_.c_str(), &made);
        fs::remove(folder_ / "screen.txt");  // the last round's snapshots
        register_ = std::thread([this, hold, made] {
            if (!AwaitSnapshot(1, 40)) return;
            std::this_thread::sleep_for(std::chrono::duration<double>(hold));
            struct stat now {};
            if (stat(lock_.c_str(), &now) == 0 && now.st_ino == made.st_ino) fs::remove(lock_);
        });
        // Snapshot 1 the title screen, 2 the order screen's first look at its keys.
        std::string keys =
            "{UNTIL \"Press any key.\" 20}x{UNTIL \"[ENTER] to start.\" 20}{SNAP}{ENTER}{SNAP}";
        for (int n = 0; n < 20; ++n) keys += "{WAIT 0.5}{SNAP}";
        keys += "{UNTIL \"TRANS 10002\" 20}{ESC}{UNTIL \"Restart program.\" 20}1x";
        const int status = Run(keys, {.blocks_itself = true});
        register_.join();
        ASSERT_EQ(status, 0) << screens;
        ASSERT_GE(snap_seconds.size(), 22u);
        ExpectEachWithin(2.5, 22);
        ExpectEachOrderOnceAndNothingLeft({"10001", "10002"});
    }
}

// A share that answers each request a tenth of a second late, the order screen up when the
// register writes two orders: while the take runs (some 90 requests) the screen looks at its
// keys every half second all the same, the first key of the take included (each snapshot of
// a half-second wait within 2.5 s of the one before; the take's probe and lock without turns
// held the first key 3.7-4 s), and the take files each order once.
TEST_F(KitchenKeysOnADeadShare, OnAShareATenthLateTheFirstKeysOfATakeAreAnsweredSoon) {
    share_->set_delay(0.1);
    const std::string orders = testing_support::read_file(transfer_);
    fs::remove(transfer_);
    register_ = std::thread([this, orders] {
        if (AwaitSnapshot(1, 60)) testing_support::write_file(transfer_, orders);
    });
    std::string keys = kToOrders + "{UNTIL \"=Print\" 30}{SNAP}";
    for (int n = 0; n < 16; ++n) keys += "{WAIT 0.5}{SNAP}";
    keys += "{UNTIL \"TRANS 10002\" 40}{ESC}{UNTIL \"Restart program.\" 20}1x";
    const int status = Run(keys, {.blocks_itself = true});
    ASSERT_EQ(status, 0) << screens;
    ASSERT_GE(snap_seconds.size(), 17u);
    EXPECT_FALSE(Shows(4, "TRANS 10002")) << screens;  // the take was still under way
    ExpectEachWithin(2.5, 17);
    ExpectEachOrderOnceAndNothingLeft({"10001", "10002"});
}

// [TAB] on the order screen while a take waits for the lock a register holds 4 s: the key is
// answered at once, the PRINTER ERROR dialog (the printer fails) takes its keys, and while it waits for them the
// take goes on: it gets the lock, files the new order, deletes the transfer file and lets
// the lock go before the dialog is answered. The dialog's "2" ends the print into NULL.
TEST_F(KitchenKeysOnADeadShare, APrinterDialogDuringATakeTakesItsKeysAndTheTakeGoesOn) {
    RegisterHoldsTheLock(1, 4.0, {{"10003", "TAKE OUT", "0003", {transfer_item("WINGS", 1000)}}});
    WatchForTheTakeOf("10003");
    const int status = Run(kToOrders +
                               "{UNTIL \"TRANS 10002\" 20}{SNAP}{WAIT 1}{TAB}"
                               "{UNTIL \"Choose\" 20}{SNAP}{WAIT 10}{SNAP}2{ENTER}"
                               "{UNTIL \"=Print\" 20}{SNAP}{ESC}{UNTIL \"Restart program.\" 20}1x",
                           {.blocks_itself = true});
    const double finished_at = TakeEndedAt();
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(Shows(2, "PRINTER  ERROR")) << screens;
    EXPECT_TRUE(Shows(3, "Choose")) << screens;  // still up, after the take
    EXPECT_FALSE(Shows(4, "Choose")) << screens;
    ASSERT_GE(snap_seconds.size(), 3u);
    // [TAB] was answered while the take waited for the lock (without turns it waited 4 s).
    EXPECT_LT(snap_seconds[1] - snap_seconds[0], 2.5);
    ASSERT_GE(finished_at, 0.0);
    EXPECT_LT(finished_at, snap_seconds[2]) << "the take ended after the dialog";
    ExpectEachOrderOnceAndNothingLeft({"10001", "10002", "10003"});
    // The receipt went into NULL once printing was ended.
    EXPECT_EQ(Count(testing_support::read_file(folder_ / "NULL"), "10001"), 1u);
}

// A printer that stops taking bytes (a FIFO whose pipe is full) while a take waits for the lock
// a register holds 4 s: [TAB] prints the order (the pre-print dialog's "3" turns the trap off,
// the FIFO has no status), the first write times out with the printer port open, and while
// the PRINTER ERROR dialog of that failure waits for its keys the take gets the lock, files
// the new order, deletes the transfer file and lets the lock go. The dialog's "2" ends the
// print into NULL.
TEST_F(KitchenKeysOnADeadShare, APrinterThatStopsDuringATakeLeavesTheTakeGoingOn) {
    settings_.printer_port = "LPT1:";
    testing_support::write_kitchen_settings(folder_.path(), settings_);
    const std::string fifo = folder_ / "lp0";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    fcntl(reader, F_SETPIPE_SZ, 4096);
    const int filler = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'x');
    while (write(filler, block.data(), block.size()) > 0) {
    }
    RegisterHoldsTheLock(1, 4.0, {{"10003", "TAKE OUT", "0003", {transfer_item("WINGS", 1000)}}});
    WatchForTheTakeOf("10003");
    const int status = Run(
        kToOrders +
            "{UNTIL \"TRANS 10002\" 20}{SNAP}{WAIT 1}{TAB}{UNTIL \"Choose\" 20}3{ENTER}"
            "{UNTIL \"Turn on quick\" 20}{SNAP}{WAIT 10}{SNAP}2{ENTER}"
            "{UNTIL \"=Print\" 20}{SNAP}{ESC}{UNTIL \"Restart program.\" 20}1x",
        {.blocks_itself = true}, {"CONSOLE_PRINTERS=LPT1=" + fifo, "CONSOLE_PRINTER_TIMEOUT=0.3"});
    const double finished_at = TakeEndedAt();
    close(filler);
    close(reader);
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(Shows(2, "PRINTER  ERROR")) << screens;
    EXPECT_TRUE(Shows(3, "Turn on quick")) << screens;  // the dialog still up, after the take
    EXPECT_FALSE(Shows(4, "Choose")) << screens;
    ASSERT_GE(snap_seconds.size(), 3u);
    ASSERT_GE(finished_at, 0.0);
    EXPECT_LT(finished_at, snap_seconds[2]) << "the take ended after the dialog";
    ExpectEachOrderOnceAndNothingLeft({"10001", "10002", "10003"});
    // The rest of the receipt went into NULL once printing was ended.
    EXPECT_EQ(Count(testing_support::read_file(folder_ / "NULL"), "BURGER"), 1u);
}

// Print-only mode with a printer that fails: the PRINTER ERROR dialog takes its choices as on
// the order screen ("3" switches the trap, "1" checks again, [ESC] starts the list again,
// "2" ends printing into NULL), and whatever is chosen the loop goes on with the next order;
// the file is gone after its last, and [ESC] ends the loop.
TEST_F(KitchenKeysOnADeadShare, InPrintOnlyModeThePrinterDialogTakesItsChoicesAndTheLoopGoesOn) {
    settings_.options[2] = 1;  // print only
    testing_support::write_kitchen_settings(folder_.path(), settings_);
    const int status =
        Run(kToOrders +
                "{UNTIL \"Choose\" 20}{SNAP}3{ENTER}"             // order 1: trap off
                "{UNTIL \"Turn on quick\" 20}{SNAP}2{ENTER}"      // ended into NULL
                "{UNTIL \"Choose\" 20}{SNAP}1{ENTER}"             // order 2: again
                "{UNTIL \"Choose\" 20}{SNAP}{ESC}{SNAP}2{ENTER}"  // [ESC], then ended
                "{UNTIL \"receipts only\" 20}{WAIT 1}{SNAP}{ESC}{UNTIL \"Restart program.\" 20}1x",
            {.blocks_itself = true});
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(Shows(1, "Turn off quick")) << screens;
    EXPECT_TRUE(Shows(2, "Turn on quick")) << screens;
    EXPECT_TRUE(Shows(4, "Choose")) << screens;
    EXPECT_TRUE(Shows(5, "Choose")) << screens;  // [ESC] leaves the dialog up
    EXPECT_TRUE(Shows(6, "receipts only")) << screens;
    EXPECT_FALSE(Shows(6, "Choose")) << screens;
    // Each order was handed over once: the last one's receipt is in NULL, the file is gone.
    EXPECT_EQ(Count(testing_support::read_file(folder_ / "NULL"), "10002"), 1u);
    EXPECT_EQ(ShareFiles(), std::vector<std::string>{"SHOP.POS"});
    EXPECT_FALSE(fs::exists(folder_ / "SHOP.KTJ"));
}

}  // namespace
}  // namespace kitchen_test
