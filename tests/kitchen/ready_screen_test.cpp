// The printer-ready code screen.
#include "kitchen/printer_check.h"
#include "kitchen/ready_screen.h"
#include "kitchen/state.h"
#include "kitchen_fixture.h"

namespace {

using kitchen_test::KitchenTest;

// The fixture swaps in a printer status source that notes the port it is asked about in `asked`
// and answers `status`, so the code the screen shows for the printer is always 144 unless a test
// changes it.
class ReadyScreen : public KitchenTest {
protected:
    ReadyScreen() {
        kitchen::SetPrinterStatusSource([this](const std::string& port) {
            asked = port;
            return status;
        });
    }
    // Sets the ReadyCode option to `start`, runs the screen on "x" followed by `keys`, and returns
    // ReadyCode as the screen left it.
    int code_after(const std::string& keys, int start = 0) {
        kitchen::state().KitchenOptions[kitchen::opt::ReadyCode] = start;
        run("x" + keys, [] { kitchen::PrinterReadyScreen(); });
        return kitchen::state().KitchenOptions[kitchen::opt::ReadyCode];
    }
    // MenuTable removes KITCHEN.DAT after each case, so this answers for that case alone.
    bool saved() const { return std::filesystem::exists(prog() / "KITCHEN.DAT"); }
    int status = 144;
    std::string asked;
};

TEST_F(ReadyScreen, MenuTable) {
    struct Case {
        std::string keys;
        int start, code;
    };
    // Per the table, item 2 takes the printer's code (144), item 3 the default 223, and item 4 a
    // typed code. Out of range, as 256 or -1, it is asked for again, so the next entry counts.
    // Item 5, ESC and F11 leave `start` as it was.
    const Case cases[] = {
        {"5{ENTER}", 7, 7},
        {"{ESC}", 7, 7},
        {"{F11}", 7, 7},
        {"2{ENTER}{ESC}", 0, 144},
        {"3{ENTER}{ESC}", 0, 223},
        {"4{ENTER}255{ENTER}{ESC}", 0, 255},
        {"4{ENTER}256{ENTER}12{ENTER}{ESC}", 0, 12},
        {"4{ENTER}-1{ENTER}9{ESC}{ESC}", 0, 9},  // ESC takes the typed value too
        {"{F1}2{ENTER}{ESC}", 0, 144},
        // The typed code's field: ENTER or ESC (F11 reads as ESC) end it, no other key.
        {"4{ENTER}{ENTER}{ESC}", 7, 7},
        {"4{ENTER}{UP}{DOWN}{TAB}{F1}{PGDN}42{ENTER}{ESC}", 7, 42},
        {"4{ENTER}1234{ENTER}{ESC}", 0, 124},  // 3 digits: the last place is retyped
        {"4{ENTER}5{F11}{ESC}", 0, 5},
        {"4{ENTER}{END}{BS}9{ENTER}{ESC}", 120, 19},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(code_after(c.keys, c.start), c.code) << c.keys;
        // The file is expected even when ESC leaves the code unchanged.
        EXPECT_TRUE(saved()) << c.keys;
        std::filesystem::remove(prog() / "KITCHEN.DAT");
    }
}

// An LPT port is asked as given. Any other port, here COM1:9600, falls back to LPT1:.
TEST_F(ReadyScreen, ShowsTheStatusOfThePortsParallelPrinterElseLpt1) {
    kitchen::state().PrinterPort = "LPT2:";
    code_after("{ESC}");
    EXPECT_EQ(asked, "LPT2:");
    EXPECT_NE(h().row(6).find("144    Your printer is returning this code at this time."),
              std::string::npos);
    EXPECT_NE(h().row(12).find("223    Default 'printer ready' value."), std::string::npos);
    kitchen::state().PrinterPort = "COM1:9600";
    code_after("{ESC}");
    EXPECT_EQ(asked, "LPT1:");
}

TEST_F(ReadyScreen, SavedCodeByteReachesTheFile) {
    code_after("2{ENTER}5{ENTER}");
    const std::string bytes = testing_support::read_file(prog() / "KITCHEN.DAT");
    // The code is the byte at offset 98 (80 + 18) of the file.
    EXPECT_EQ(static_cast<uint8_t>(bytes.at(80 + 18)), 144);
}

// The typed code's field (menu item 4): the saved code in 3 places at row 20, column 38,
// white on magenta while it is edited.
TEST_F(ReadyScreen, TheTypedCodesFieldsLook) {
    std::string shown;
    int fore = -1, back = -1, after = -1;
    // With "x" put first, key 3 is the first ESC, while the field is still edited, and key 4 is
    // the second, after ESC has ended it.
    h().on_key([&](size_t i) {
        if (i == 3) {
            shown = text_at(20, 38, 3);
            fore = h().fg(20, 38);
            back = h().bg(20, 40);
        }
        if (i == 4) after = h().bg(20, 40);
    });
    code_after("4{ENTER}{ESC}{ESC}", 7);
    EXPECT_EQ(shown, "  7");
    EXPECT_EQ(fore, 15);
    EXPECT_EQ(back, 5);
    EXPECT_NE(after, 5);
}

}  // namespace
