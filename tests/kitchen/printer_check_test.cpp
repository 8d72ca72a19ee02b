// The check before printing and the PRINTER ERROR dialog.
#include "common/screen_text.h"
#include "print_fixture.h"

namespace {

using kitchen_test::PrintTest;

class PrinterCheck : public PrintTest {
protected:
    // The pre-print check as the printing routines make it, with `keys` for the dialogs.
    bool pre_print(const std::string& keys) {
        bool go_on = false;
        // Captures the check's result through the lambda, because run() returns nothing of it.
        run(keys, [&] { go_on = kitchen::PrePrintCheck(); });
        return go_on;
    }
    size_t dialogs() { return h().tones().size() / 3; }
};

TEST_F(PrinterCheck, PrePrintCases) {
    // slot19 is the station's own ReadyCode option, store_code is the register file's ready code,
    // and status is what the status source reports.
    struct Case {
        const char* name;
        std::string port;
        int slot19, store_code, status;
        std::string register_device;
        std::string keys;
        bool go_on;
        size_t dialogs;
    };
    const Case cases[] = {
        {"ready", "LPT1:", 0, 0, 223, "LPT1:", "", true, 0},
        {"store code", "LPT2:", 0, 144, 144, "LPT1:", "", true, 0},
        {"not ready, end", "LPT1:", 0, 0, 0, "LPT1:", "2{ENTER}", false, 1},
        {"fixed but still not ready", "LPT1:", 0, 0, 0, "LPT1:", "1{ENTER}2{ENTER}", false, 2},
        {"trap off", "LPT1:", 0, 0, 0, "LPT1:", "3{ENTER}", true, 1},
        {"own ready code", "LPT1:", 144, 0, 144, "LPT1:", "", true, 0},
        {"own code wins", "LPT1:", 144, 0, 223, "LPT1:", "2{ENTER}", false, 1},
        {"register prints to a file", "LPT1:", 0, 0, 0, "FILE:", "", true, 0},
        {"serial port has no status", "COM1:9600", 0, 0, 0, "LPT1:", "", true, 0},
        {"spool file has no status", "FILE:", 0, 0, 0, "LPT1:", "", true, 0},
    };
    for (const Case& c : cases) {
        // Gives each case fresh state, which the per-case dialog counts and the trap setting rely
        // on.
        restart("12-15-2026 10:00:00");
        register_printer(c.store_code, c.register_device);
        kitchen::state().PrinterPort = c.port;
        kitchen::state().KitchenOptions[kitchen::opt::ReadyCode] = c.slot19;
        kitchen::SetPrinterStatusSource([&](const std::string&) { return c.status; });
        EXPECT_EQ(pre_print(c.keys), c.go_on) << c.name;
        EXPECT_EQ(dialogs(), c.dialogs) << c.name;
        // Whatever the outcome, the check leaves CheckPrinterFirst at 0 and shows page 0 again.
        EXPECT_EQ(kitchen::state().CheckPrinterFirst, 0) << c.name;
        EXPECT_EQ(con::screen().visual_page(), 0) << c.name;
    }
}

TEST_F(PrinterCheck, CheckOtherThanOneDoesNothing) {
    int choice = 7, port = 5;
    status = 0;
    // A third argument of 2 leaves choice and port untouched and shows no dialog, even with status
    // 0.
    run("", [&] { kitchen::CheckPrinterReady(choice, port, 2); });
    EXPECT_EQ(choice, 7);
    EXPECT_EQ(port, 5);
    EXPECT_FALSE(dialog_shown());
}

TEST_F(PrinterCheck, WithoutStatusFirstTheDialogComesAtOnce) {
    int choice = 0, port = 0;
    status = 223;  // ready, but the handler's call does not look
    // A third argument of 1 opens the dialog without reading the status, and key "1" sets both
    // choice and port to 1.
    run("1{ENTER}", [&] { kitchen::CheckPrinterReady(choice, port, 1); });
    EXPECT_EQ(choice, 1);
    EXPECT_EQ(port, 1);
    EXPECT_TRUE(dialog_shown());
}

TEST_F(PrinterCheck, MissingStoreFileGivesTheDefaultCodeAndIsNotCreated) {
    std::filesystem::remove(prog() / "HILLSIDE.POS");
    // With no store file the check still passes for status 223, and it does not write the file.
    EXPECT_TRUE(pre_print(""));
    EXPECT_FALSE(std::filesystem::exists(prog() / "HILLSIDE.POS"));
}

TEST_F(PrinterCheck, DialogOnPage3LeavesPage0AndShowsTheStatus) {
    common::PutText(10, 10, "ORDER SCREEN");
    const std::string before = con::screen().row_text(0, 10);
    status = 17;
    int choice = 0, port = 0;
    // Five keys: three tones come from the dialog and one from each of the four keys before ENTER,
    // which gives 3 + 4.
    run("{ESC}{F1}{TAB}4{ENTER}", [&] { kitchen::CheckPrinterReady(choice, port, 1); });
    EXPECT_EQ(con::screen().row_text(0, 10), before);
    EXPECT_EQ(con::screen().visual_page(), 0);
    EXPECT_NE(con::screen().row_text(3, 3).find(" 17 "), std::string::npos);
    EXPECT_NE(con::screen().row_text(3, 6).find("1. You don't have a printer."), std::string::npos);
    // ESC starts the list again on item 1; only ENTER closes it; TAB and 4 are refused.
    EXPECT_EQ(choice, 1);
    EXPECT_EQ(h().tones().size(), 3u + 4u);
}

TEST_F(PrinterCheck, TrapSwitchesAndTheNextDialogOffersToTurnItOn) {
    status = 0;
    // Choice 3 sets QuickPrinterTrap to 1, and the next check then passes with status 0 and no
    // dialog.
    EXPECT_TRUE(pre_print("3{ENTER}"));
    EXPECT_EQ(kitchen::state().QuickPrinterTrap, 1);
    EXPECT_TRUE(pre_print(""));  // trap off: no dialog
    int choice = 0, port = 0;
    // Now the dialog offers item 3 to turn the trap on, and choosing it sets QuickPrinterTrap back
    // to 0.
    run("3{ENTER}", [&] { kitchen::CheckPrinterReady(choice, port, 1); });
    EXPECT_NE(con::screen().row_text(3, 22).find("3. Turn on quick printer error trap."),
              std::string::npos);
    EXPECT_EQ(kitchen::state().QuickPrinterTrap, 0);
}

TEST_F(PrinterCheck, BlackAndWhiteDialogIsBlackOnWhite) {
    common::shared().ColorMode = 0;
    status = 0;
    int choice = 0, port = 0;
    run("2{ENTER}", [&] { kitchen::CheckPrinterReady(choice, port, 1); });
    // In attribute 0x70 the high nibble 7 is the white background and the low nibble 0 is the
    // black text.
    EXPECT_EQ(con::screen().cell_attr(3, 5, 33), 0x70);
}

}  // namespace
