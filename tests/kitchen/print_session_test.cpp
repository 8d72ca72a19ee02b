// Printing a receipt: the spool file, the printer-error handler on failing steps, the
// sample receipt, and the dialog inside an importing wait.
#include "kitchen/order_import.h"
#include "kitchen/print_order.h"
#include "print_fixture.h"

namespace {

using kitchen::PrintLines;
using kitchen_test::PrintTest;
namespace opt = kitchen::opt;

// Fills the slots from index 1 on, one text each, and leaves slot 0 and every slot after the last
// text empty; for example, order({"A","B"}) gives lines[1]="A" and lines[2]="B".
PrintLines order(std::initializer_list<const char*> texts) {
    PrintLines lines{};
    size_t i = 1;
    for (const char* t : texts) lines[i++] = t;
    return lines;
}

class PrintSessionTest : public PrintTest {
protected:
    PrintSessionTest() {
        auto& o = kitchen::state().KitchenOptions;
        o[opt::PaperKind] = 1;  // continuous, no blank lines: the receipt is its lines
    }
    void print(PrintLines lines, const std::string& keys = "") {
        run(keys, [&] { kitchen::PrintOrder(lines); });
    }
    // Counts dialogs as three tones each, so the count holds only while nothing else in the test
    // sounds a tone.
    size_t dialogs() { return h().tones().size() / 3; }
};

TEST_F(PrintSessionTest, SpoolFileHoldsTheLatestReceiptOnly) {
    kitchen::state().PrinterPort = "FILE:";
    // Each printed line ends in CR LF and loses its trailing NULs, so "  ITEM\0\0" prints as "
    // ITEM". The all-space line "  " ends the receipt, so "  AFTER" is never written.
    print(order({"  TRANS 1", "  CUST", "  ITEM\0\0", "  ", "  AFTER"}));
    EXPECT_EQ(testing_support::read_file(prog() / "WLSDFKJN.DRY"),
              "  TRANS 1\r\n  CUST\r\n  ITEM\r\n");
    // The second receipt replaces the spool file's content rather than being appended to it.
    print(order({"B", "C"}));
    EXPECT_EQ(testing_support::read_file(prog() / "WLSDFKJN.DRY"), "B\r\nC\r\n");
}

TEST_F(PrintSessionTest, ReceiptsSwitchedOffOpenNothing) {
    kitchen::state().PrinterPort = "FILE:";
    kitchen::state().KitchenOptions[opt::PrintReceipts] = 0;
    // With receipts off the port is never opened, so no spool file appears at all.
    print(order({"A", "B", "C"}));
    EXPECT_FALSE(std::filesystem::exists(prog() / "WLSDFKJN.DRY"));
}

TEST_F(PrintSessionTest, SampleReceiptOnContinuousPaper) {
    kitchen::state().PrinterPort = "FILE:";
    auto& o = kitchen::state().KitchenOptions;
    o[opt::BlankLines] = 2;
    o[opt::CutterCode1] = 27;
    o[14] = 105;
    // An all-empty PrintLines makes PrintOrder print its sample receipt instead of an order.
    print(PrintLines{}, "x");
    const std::string spool = testing_support::read_file(prog() / "WLSDFKJN.DRY");
    const std::string head =
        "TRANS 1234A    PARK FG52\r\nSAMPLE CUSTOMER\r\n    TIME IN \r\n\r\n  1   T-BONE STEAK\r\n";
    // Ends with the last item, then the two CR LF from BlankLines=2, then the cutter bytes 27 and
    // 105 (written "\x1bi"), then a final CR LF.
    const std::string tail = "  2   7-UP LARGE\r\n\r\n\r\n\x1bi\r\n";
    EXPECT_EQ(spool.substr(0, head.size()), head);
    ASSERT_GE(spool.size(), tail.size());
    EXPECT_EQ(spool.substr(spool.size() - tail.size()), tail);
    EXPECT_EQ(std::count(spool.begin(), spool.end(), '\n'), 17);
    EXPECT_TRUE(h().shows("Opening port FILE: to print receipt."));
    EXPECT_TRUE(h().shows("Printing 2 lines between receipts"));
    EXPECT_TRUE(h().shows("Activating cutter"));
}

TEST_F(PrintSessionTest, SampleWithReceiptsOffOnlyRefuses) {
    kitchen::state().KitchenOptions[opt::PrintReceipts] = 0;
    kitchen::state().PrinterPort = "FILE:";
    // With receipts off the sample only shows the refusal and takes the one key, "x".
    print(PrintLines{}, "x");
    EXPECT_TRUE(h().shows("You have selected NOT to print receipts. Go to PRINTER SETUP."));
    EXPECT_FALSE(std::filesystem::exists(prog() / "WLSDFKJN.DRY"));
    EXPECT_EQ(h().keys_given(), 1u);
}

TEST_F(PrintSessionTest, FailedStepIsRepeatedAfterProblemFixed) {
    fake_printer();
    // Write 2 is the line "B". Choice 1 repeats that write, so every line still arrives once and
    // the port is closed once.
    failing_writes = {2};
    print(order({"A", "B", "C"}), "1{ENTER}");
    EXPECT_EQ(printed, "A\r\nB\r\nC\r\n");
    EXPECT_EQ(dialogs(), 1u);
    EXPECT_EQ(common::shared().ErrorFlag, 0);
    EXPECT_EQ(closes, 1);
}

TEST_F(PrintSessionTest, EndPrintingSendsTheRestIntoNull) {
    fake_printer();
    failing_writes = {2};
    // Choice 2 drops the failed "B" and sends "C" and "D" to the file NULL. The destination is
    // discarded, not closed, and ErrorFlag is left at 1.
    print(order({"A", "B", "C", "D"}), "2{ENTER}");
    EXPECT_EQ(printed, "A\r\n");
    EXPECT_EQ(testing_support::read_file(prog() / "NULL"), "C\r\nD\r\n");
    EXPECT_EQ(discards, 1);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(common::shared().ErrorFlag, 1);
}

TEST_F(PrintSessionTest, RepeatedStepThatFailsAgainBringsTheDialogAgain) {
    fake_printer();
    failing_writes = {1, 2};
    // Choice 3 also repeats the step. The repeat is write 2, which fails and brings a second
    // dialog; choice 1 then repeats it as write 3, which succeeds.
    print(order({"A", "B", "C"}), "3{ENTER}1{ENTER}");
    EXPECT_EQ(printed, "A\r\nB\r\nC\r\n");
    EXPECT_EQ(dialogs(), 2u);
}

TEST_F(PrintSessionTest, FailedOpenGoesToTheHandlerToo) {
    fake_printer();
    open_failures = 1;
    // The open's first try fails; choice 1 retries the open and printing then runs normally.
    print(order({"A", "B", "C"}), "1{ENTER}");
    EXPECT_EQ(printed, "A\r\nB\r\nC\r\n");
    EXPECT_EQ(dialogs(), 1u);
}

TEST_F(PrintSessionTest, RegisterFileSettingRepeatsOnceSilentlyThenAsks) {
    register_printer(0, "FILE:");
    fake_printer();
    failing_writes = {1};
    // With the register's device set to FILE:, the failed write 1 is repeated once without a
    // dialog, so no keys are needed.
    print(order({"A", "B", "C"}));
    EXPECT_EQ(printed, "A\r\nB\r\nC\r\n");
    EXPECT_EQ(dialogs(), 0u);
}

TEST_F(PrintSessionTest, RegisterFileSettingAsksOnTheSecondFailure) {
    register_printer(0, "FILE:");
    fake_printer();
    failing_writes = {1, 2, 4};
    // Write 1 fails and its silent repeat (write 2) fails too, which brings the dialog. Ending
    // there leaves nothing printed, routes B and C to NULL, and never reaches write 4.
    print(order({"A", "B", "C"}), "2{ENTER}");
    EXPECT_EQ(printed, "");
    EXPECT_EQ(dialogs(), 1u);
    EXPECT_EQ(testing_support::read_file(prog() / "NULL"), "B\r\nC\r\n");
    EXPECT_EQ(common::shared().ErrorFlag, 1);
}

TEST_F(PrintSessionTest, NotReadyBeforePrintingAndEndPrintingSendsNothing) {
    fake_printer();
    status = 0;
    // Status 0 fails the check before printing, so ending there means the port is never opened.
    print(order({"A", "B", "C"}), "2{ENTER}");
    EXPECT_EQ(opened_port, "");
    EXPECT_EQ(writes, 0);
}

TEST_F(PrintSessionTest, DialogInsideAnImportingWaitStillTakesItsKeys) {
    fake_printer();
    failing_writes = {1};
    auto& st = kitchen::state();
    st.RefreshFlag = 1;
    st.ImportEnabled = 1;
    {
        // Even while the caller holds a PrintingScope with importing on, the dialog takes both
        // keys, and RefreshFlag is left as it was.
        kitchen::PrintingScope caller;  // as the order screen holds it
        print(order({"A", "B", "C"}), "1{ENTER}");
    }
    EXPECT_EQ(printed, "A\r\nB\r\nC\r\n");
    EXPECT_EQ(h().keys_given(), 2u);
    EXPECT_EQ(st.RefreshFlag, 1);
}

}  // namespace
