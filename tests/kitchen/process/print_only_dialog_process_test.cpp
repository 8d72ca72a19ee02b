// A print-only station whose printer fails (LPT9:, which no device stands for), run on its key
// script on the real clock, meeting the PRINTER ERROR dialog by the ways other than its first
// take: after a restart from its quit menu, from the journal of a station killed while the
// dialog waited, with a register writing a new order while the dialog waits, and in the quit
// menu, whose "1" finishes a take that a failure left. Each time the dialog takes its choices
// ("3" switches the quick trap, "2" ends the print into NULL) and the station goes on with the
// next order. Each {UNTIL "Choose"} waits for a dialog of its own: after the last order the
// screen beneath shows instead, so a dialog more or fewer ends the script early.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "stations.h"
#include "support/dead_share.h"
#include "support/dead_share_run.h"
#include "support/fixtures.h"
#include "support/fixtures_transfer.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::WaitFor;
using testing_support::Process;
using testing_support::TempFolder;

const std::string kToPrintOnly =
    "{UNTIL \"Press any key.\" 40}x{UNTIL \"[ENTER] to start.\" 40}{ENTER}";

// The answers to the dialogs of orders 10001 and 10002: the trap switched for the first, then
// each print ended; the print-only screen after them, [ESC], and the quit.
const std::string kAnswerTwoOrders =
    "{UNTIL \"Choose\" 40}{SNAP}3{ENTER}{UNTIL \"Turn on quick\" 40}{SNAP}2{ENTER}"
    "{UNTIL \"Choose\" 40}{SNAP}2{ENTER}"
    "{UNTIL \"receipts only\" 40}{SNAP}{ESC}{UNTIL \"Restart program.\" 40}1"
    "{UNTIL \"Press any key to continue\" 40}x";

size_t Count(const std::string& bytes, const std::string& text) {
    size_t n = 0;
    for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) ++n;
    return n;
}

class PrintOnlyDialogProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        kitchen_process::MakeShop(data_);
        kitchen_process::MakeStation(station_, "");
        kitchen_process::SetPrintOnly(station_.path(), "LPT9:");
        testing_support::append_transfer_orders(
            transfer_,
            {{"10001", "TABLE 4", "0001", {testing_support::transfer_item("BURGER", 2000)}},
             {"10002", "SMITH", "0002", {testing_support::transfer_item("SALAD", 1000)}}});
    }

    // The station started on `keys`, its snapshots into screen.txt (emptied first).
    std::unique_ptr<Process> Start(const std::string& keys) {
        testing_support::write_file(station_ / "keys.txt", keys);
        testing_support::write_file(station_ / "screen.txt", "");
        std::vector<std::string> env = kitchen_process::StationEnvironment(station_, data_);
        env.push_back("CONSOLE_SCREEN=" + (station_ / "screen.txt"));
        return std::make_unique<Process>(station_ / "kitchen", std::vector<std::string>{},
                                         station_.path(), env);
    }
    std::vector<std::string> Snapshots() const {
        return testing_support::snapshots(testing_support::read_file(station_ / "screen.txt"));
    }
    bool Shows(size_t n, const std::string& text) const {
        const std::vector<std::string> snaps = Snapshots();
        return n >= 1 && n <= snaps.size() && snaps[n - 1].find(text) != std::string::npos;
    }
    std::string Screens() const { return testing_support::read_file(station_ / "screen.txt"); }

    // The last order's receipt went into NULL once, and the station left nothing behind: no
    // transfer file, lock file or journal.
    void ExpectLastInNullAndNothingLeft(const std::string& last) {
        EXPECT_EQ(Count(testing_support::read_file(station_ / "NULL"), "TRANS " + last), 1u);
        EXPECT_FALSE(fs::exists(transfer_));
        EXPECT_FALSE(fs::exists(data_ / "_HOP.KIT"));
        EXPECT_FALSE(fs::exists(station_ / "SHOP.KTJ"));
    }

    // The station's data folder on the tests' dead share over data_ (drive F).
    std::unique_ptr<Process> StartOnShare(const std::string& keys,
                                          const testing_support::DeadShare& share) {
        testing_support::write_file(station_ / "keys.txt", keys);
        testing_support::write_file(station_ / "screen.txt", "");
        std::vector<std::string> env =
            kitchen_process::StationEnvironment(station_.path(), share.path());
        env.push_back("CONSOLE_SCREEN=" + (station_ / "screen.txt"));
        return std::make_unique<Process>(station_ / "kitchen", std::vector<std::string>{},
                                         station_.path(), env);
    }

    TempFolder data_, station_;
    std::string transfer_ = data_ / "SHOP.KIT";
};

// [ESC] at the first probe, before the file is taken; "2. Restart program." starts the station
// again, which takes the file and shows the dialog with the quick trap on again.
TEST_F(PrintOnlyDialogProcessTest, AfterARestartTheDialogTakesItsChoices) {
    auto kitchen =
        Start(kToPrintOnly + "{UNTIL \"receipts only\" 40}{ESC}" +
              "{UNTIL \"Restart program.\" 40}{SNAP}2" + kToPrintOnly + kAnswerTwoOrders);
    ASSERT_TRUE(kitchen->started());
    ASSERT_EQ(kitchen->end_status(90), 0) << Screens();
    EXPECT_TRUE(Shows(1, "Restart program.")) << Screens();
    EXPECT_TRUE(Shows(2, "Turn off quick")) << Screens();
    EXPECT_TRUE(Shows(3, "Turn on quick")) << Screens();
    EXPECT_TRUE(Shows(4, "Choose")) << Screens();
    EXPECT_TRUE(Shows(5, "receipts only")) << Screens();
    ExpectLastInNullAndNothingLeft("10002");
}

// The station is killed while the first order's dialog waits: its journal holds both orders,
// the file is gone. The next start prints them from the journal, each dialog taking its
// choices, and the journal goes.
TEST_F(PrintOnlyDialogProcessTest, AStationKilledInTheDialogPrintsItsJournalAtTheNextStart) {
    {
        auto kitchen = Start(kToPrintOnly + "{UNTIL \"Choose\" 40}{SNAP}{WAIT 120}");
        ASSERT_TRUE(kitchen->started());
        ASSERT_TRUE(WaitFor(40, [&] { return Snapshots().size() >= 1; })) << Screens();
        kitchen->kill();
    }
    ASSERT_TRUE(fs::exists(station_ / "SHOP.KTJ"));
    ASSERT_FALSE(fs::exists(transfer_));
    auto kitchen = Start(kToPrintOnly + kAnswerTwoOrders);
    ASSERT_TRUE(kitchen->started());
    ASSERT_EQ(kitchen->end_status(90), 0) << Screens();
    EXPECT_TRUE(Shows(1, "Turn off quick")) << Screens();
    EXPECT_TRUE(Shows(2, "Turn on quick")) << Screens();
    EXPECT_TRUE(Shows(4, "receipts only")) << Screens();
    ExpectLastInNullAndNothingLeft("10002");
}

// A register writes order 10003 under the update lock while the first dialog waits (its
// answer 2 s after it showed): the dialog still takes its choices, no second loop starts from
// its key wait, and the new file is taken and printed after the first two orders.
TEST_F(PrintOnlyDialogProcessTest, AnOrderWrittenWhileTheDialogWaitsIsPrintedAfterTheOthers) {
    auto kitchen = Start(kToPrintOnly +
                         "{UNTIL \"Choose\" 40}{SNAP}{WAIT 2}3{ENTER}"
                         "{UNTIL \"Turn on quick\" 40}{SNAP}2{ENTER}"
                         "{UNTIL \"Choose\" 40}{SNAP}2{ENTER}"
                         "{UNTIL \"Choose\" 40}{SNAP}2{ENTER}"
                         "{UNTIL \"receipts only\" 40}{SNAP}{ESC}{UNTIL \"Restart program.\" 40}1"
                         "{UNTIL \"Press any key to continue\" 40}x");
    ASSERT_TRUE(kitchen->started());
    ASSERT_TRUE(WaitFor(40, [&] { return Snapshots().size() >= 1; })) << Screens();
    Process registers(REGISTER_ORDERS_TOOL, {data_.path(), "SHOP", "--first", "10003"},
                      data_.path());
    EXPECT_EQ(registers.end_status(30), 0);
    ASSERT_EQ(kitchen->end_status(90), 0) << Screens();
    EXPECT_TRUE(Shows(1, "Turn off quick")) << Screens();
    EXPECT_TRUE(Shows(2, "Turn on quick")) << Screens();
    EXPECT_TRUE(Shows(5, "receipts only")) << Screens();
    ExpectLastInNullAndNothingLeft("10003");
}

// The share stops answering all but the looks at names once the file is renamed aside, so the
// take fails within its bound and the aside file stays owed; [ESC] at the next probe, before
// its time to be taken again, leads to the quit menu, which the share answers again. The
// menu's "1" takes the aside file and prints its orders, each dialog taking its choices, and
// then the program ends through its good-bye screen.
TEST_F(PrintOnlyDialogProcessTest, TheQuitMenuPrintsWhatAFailedTakeLeftAndThenEnds) {
    testing_support::DeadShare share(data_.path());
    if (!share.mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    share.block_all_but_names_after_rename_from("SHOP.KIT");
    // "x" is taken at the first probe, before the take; [ESC] at the one after it.
    auto kitchen = StartOnShare(kToPrintOnly +
                                    "{UNTIL \"receipts only\" 40}x{ESC}"
                                    "{UNTIL \"Restart program.\" 40}{SNAP}{WAIT 1}1"
                                    "{UNTIL \"Choose\" 40}{SNAP}3{ENTER}"
                                    "{UNTIL \"Turn on quick\" 40}{SNAP}2{ENTER}"
                                    "{UNTIL \"Choose\" 40}{SNAP}2{ENTER}"
                                    "{UNTIL \"Press any key to continue\" 40}{SNAP}x",
                                share);
    ASSERT_TRUE(kitchen->started());
    ASSERT_TRUE(WaitFor(40, [&] { return Snapshots().size() >= 1; })) << Screens();
    share.unblock();
    ASSERT_EQ(kitchen->end_status(90), 0) << Screens();
    EXPECT_TRUE(Shows(1, "Restart program.")) << Screens();
    EXPECT_TRUE(Shows(2, "Turn off quick")) << Screens();
    EXPECT_TRUE(Shows(3, "Turn on quick")) << Screens();
    EXPECT_TRUE(Shows(4, "Choose")) << Screens();
    ExpectLastInNullAndNothingLeft("10002");
    for (const auto& e : fs::directory_iterator(data_.path()))
        EXPECT_EQ(e.path().filename().string().find(".taken"), std::string::npos) << e.path();
}

}  // namespace
