// Print-only mode: each order printed once, in file order, after the file is gone; one key
// per probe, only ESC ends it; the printing's own waits take their keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/datafile.h"
#include "common/keyreader.h"
#include "common/shared.h"
#include "import_fixture.h"
#include "kitchen/print_order.h"
#include "kitchen/transfer_take.h"

namespace {

using kitchen::state;
using kitchen_test::Order;
using testing_support::file_present;
using testing_support::transfer_item;
using testing_support::TransferOrder;

class PrintOnlyTest : public kitchen_test::ImportTest {
protected:
    PrintOnlyTest() {
        state().KitchenOptions[kitchen::opt::PrintOnly] = 1;
        kitchen::SetPrintOrderRecorder([this](kitchen::PrintLines& lines) {
            printed.push_back(lines);
            file_gone_when_printed.push_back(!file_present(transfer_path()) && !lock_left() &&
                                             common::HeldDataLockCount() == 0);
            if (inside_print) inside_print();
        });
    }
    int loop(const std::string& keys) {
        return run(keys, [] { kitchen::ImportOrders(); });
    }

    std::vector<kitchen::PrintLines> printed;
    std::vector<bool> file_gone_when_printed;
    std::function<void()> inside_print;
};

TEST_F(PrintOnlyTest, EachOrderIsPrintedOnceInFileOrderAfterTheFileIsGone) {
    TransferOrder first{"00001", "", "0003", {transfer_item("SOUP", 1000, 2)}};
    TransferOrder second{"00002", "JONES", "", {transfer_item("BREAD", 500, 1)}};
    write_transfer({first, TransferOrder{"9", "", "", {transfer_item("OTHER", 1, 8)}}, second});
    ASSERT_EQ(loop("x{ESC}"), 0);
    EXPECT_EQ(common::shared().ErrorFlag, 9);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(file_gone_when_printed, (std::vector<bool>{true, true}));
    EXPECT_EQ(printed[0][1], "TRANS 00001   PARK 0003");
    EXPECT_EQ(printed[0][2], std::string(25, ' '));  // the blank customer line is printed too
    EXPECT_EQ(printed[0][3], "     TIME IN 10:00:00");
    EXPECT_EQ(printed[0][4], "  1     SOUP" + std::string(23, ' '));
    EXPECT_EQ(printed[0][5], "");
    EXPECT_EQ(printed[1][1], "TRANS 00002   PARK     ");
    EXPECT_EQ(printed[0][0], "");
    // No store, no refresh.
    EXPECT_EQ(state().SlotStates[1], 0);
    EXPECT_EQ(state().RefreshFlag, 0);
}

TEST_F(PrintOnlyTest, TheScreenSaysSo) {
    ASSERT_EQ(loop("{ESC}"), 0);
    EXPECT_EQ(h().row_bytes(11).substr(26, 25), "This program has been set");
    EXPECT_EQ(h().row_bytes(12).substr(26, 26), "up to print receipts only.");
    EXPECT_EQ(h().row_bytes(13).substr(23, 32), "Press [ESC] to quit the program.");
    EXPECT_EQ(h().ch(10, 21), 201);
    EXPECT_EQ(h().bg(11, 27), 1);
}

TEST_F(PrintOnlyTest, OneKeyPerProbeAndOnlyEscapeEnds) {
    const double start = h().clock().absolute_seconds();
    ASSERT_EQ(loop("ab{F11}{ESC}"), 0);
    EXPECT_EQ(common::shared().ErrorFlag, 9);
    // Three probes found no file, each followed by its 2-second pause; ESC at the fourth.
    EXPECT_NEAR(h().clock().absolute_seconds() - start, 6.0, 0.2);
    EXPECT_GT(state().LastPollTime, 0);
}

TEST_F(PrintOnlyTest, KitchenTwoPrintsFromItsOwnFile) {
    state().TransferExtension = ".KT1";
    state().KitchenCodeRange = {6, 9};
    write_transfer({TransferOrder{"1", "", "", {transfer_item("A", 1000, 6)}}}, 2);
    write_transfer({TransferOrder{"2", "", "", {transfer_item("B", 1000, 6)}}}, 1);
    ASSERT_EQ(loop("x{ESC}"), 0);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0][1].substr(0, 7), "TRANS 1");
    EXPECT_TRUE(file_present(transfer_path(1)));
}

TEST_F(PrintOnlyTest, AWaitInsideThePrintTakesItsKeysAndStartsNoLoop) {
    state().ImportEnabled = 1;
    state().RefreshFlag = 1;
    std::vector<int> keys;
    inside_print = [&] {
        common::GetKeyPolling(0);
        keys.push_back(common::shared().KeyCode);
        kitchen::ImportOrders();  // as the dialog's own hooks would: held off
    };
    write_transfer({Order("1"), Order("2")});
    ASSERT_EQ(loop("x{ENTER}2{ESC}"), 0);
    EXPECT_EQ(keys, (std::vector<int>{13, 2}));
    EXPECT_EQ(printed.size(), 2u);
    EXPECT_EQ(common::shared().ErrorFlag, 9);
}

TEST_F(PrintOnlyTest, TheKeyWaitEndsOnTheQuitRequest) {
    state().ImportEnabled = 1;
    // The wait's first pass sees no key, so its import pass runs the print-only loop.
    ASSERT_EQ(run("{WAIT 1}{ESC}", [] { common::GetKeyPolling(0); }), 0);
    EXPECT_EQ(common::shared().KeyCode, 0);
    EXPECT_EQ(common::shared().ErrorFlag, 9);
}

// A register took the lock over and died while it wrote its last order (its lock file left):
// the loop prints both orders at once, the last one as far as it was written, and leaves no
// file of orders it printed for another station to print again.
TEST_F(PrintOnlyTest, AnOrderCutShortByARegisterThatDiedIsPrintedAsItWasWritten) {
    TransferOrder open = Order("2");
    open.end_mark = false;
    write_transfer({Order("1"), open});
    const std::string lock = data() / "_ILLSIDE.KIT";
    testing_support::write_file(lock, common::kLockContent);
    ASSERT_EQ(loop("x{ESC}"), 0);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0][1].substr(0, 8), "TRANS 1 ");
    EXPECT_EQ(printed[1][1].substr(0, 8), "TRANS 2 ");
    EXPECT_FALSE(kitchen::TransferTakeOwed());
    EXPECT_FALSE(file_present(transfer_path()));
    for (const auto& e : std::filesystem::directory_iterator(data().path()))
        EXPECT_EQ(e.path().filename().string().find(".taken"), std::string::npos) << e.path();
    EXPECT_FALSE(lock_left());
}

}  // namespace
