// The cutter code screen: opening values, range refusals, converters, the test send.
#include "kitchen/cutter_screen.h"
#include "print_fixture.h"

namespace {

using kitchen_test::PrintTest;
namespace opt = kitchen::opt;

class CutterScreen : public PrintTest {
protected:
    void codes(std::array<int, 6> c) {
        auto& o = kitchen::state().KitchenOptions;
        o[opt::CutterCode1] = c[0];
        for (int i = 1; i < 6; ++i) o[static_cast<size_t>(13 + i)] = c[static_cast<size_t>(i)];
    }
    std::array<int, 6> stored() const {
        const auto& o = kitchen::state().KitchenOptions;
        return {o[opt::CutterCode1], o[14], o[15], o[16], o[17], o[18]};
    }
    int screen(const std::string& keys) {
        return run(keys, [] { kitchen::CutterCodeScreen(); });
    }
};

TEST_F(CutterScreen, SixBlanksOpenAsZerosAndOtherCodesStay) {
    codes({32, 32, 32, 32, 32, 32});
    EXPECT_EQ(screen("{ESC}"), 0);
    EXPECT_EQ(stored(), (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    codes({27, 100, 65, 0, 0, 0});  // adds up to 192 too
    EXPECT_EQ(screen("{ESC}"), 0);
    EXPECT_EQ(stored(), (std::array<int, 6>{27, 100, 65, 0, 0, 0}));
    EXPECT_TRUE(std::filesystem::exists(prog() / "KITCHEN.DAT"));
}

TEST_F(CutterScreen, TypedCodesAreStoredOnEscape) {
    codes({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(screen("27{ENTER}0{ENTER}105{F11}"), 0);
    EXPECT_EQ(stored(), (std::array<int, 6>{27, 0, 105, 0, 0, 0}));
    EXPECT_EQ(kitchen::state().KitchenOptions[opt::KitchenNumber], 0);
}

TEST_F(CutterScreen, CodeOutOfRangeCannotBeLeft) {
    codes({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(screen("300{ESC}x{ESC}"), 3);
    EXPECT_TRUE(h().shows("Range 0 to 255 only!"));
    EXPECT_EQ(stored()[0], 0);
    EXPECT_EQ(screen("300{ESC}x12{ESC}"), 0);
    EXPECT_EQ(stored()[0], 12);
}

TEST_F(CutterScreen, Converters) {
    EXPECT_EQ(screen("{UP}{UP}1b{TAB}{DOWN}f{TAB}{ESC}"), 0);
    EXPECT_NE(h().row(22).find("'1B' Hex =  27 Decimal"), std::string::npos);
    EXPECT_NE(h().row(23).find("'f' ASCII = 102 Decimal"), std::string::npos);  // case kept
    EXPECT_EQ(screen("{UP}{UP}G1{TAB}x{ESC}"), 0);
    EXPECT_EQ(h().tones().size(), 1u);  // the hexadecimal range message
}

TEST_F(CutterScreen, TestSendWritesTheCodesAndALineEnd) {
    kitchen::state().PrinterPort = "FILE:";
    codes({27, 0, 105, 0, 0, 0});
    EXPECT_EQ(screen("{F4}x1{ESC}"), 0);
    const std::string bytes = testing_support::read_file(prog() / "WLSDFKJN.DRY");
    EXPECT_EQ(bytes, std::string("\x1b\0i\r\n", 5));
}

TEST_F(CutterScreen, TestSendWithNoCodesSendsNothing) {
    kitchen::state().PrinterPort = "FILE:";
    codes({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(screen("{F4}x{ESC}"), 0);
    EXPECT_FALSE(std::filesystem::exists(prog() / "WLSDFKJN.DRY"));
}

// The field edited while the screen waits for key number `index`: the row (16-23) of the one
// drawn in the edit colours (15 on 5) at column 9, 0 when none is.
TEST_F(CutterScreen, EachFieldsKeysMoveOrKeepIt) {
    struct Case {
        std::string keys;  // typed before the key the row is looked at
        size_t index;
        int row;
    };
    const Case cases[] = {
        {"", 0, 16},
        {"{DOWN}", 1, 17},
        {"{ENTER}", 1, 17},
        {"{UP}", 1, 23},  // from the first code to the letter field
        {"{UP}{DOWN}", 2, 16},
        {"{UP}{UP}", 2, 22},
        {"{TAB}", 1, 16},  // TAB on a code field: the field goes on
        {"{F1}{F12}{PGDN}{HOME}", 4, 16},
        {"{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}", 8, 16},
    };
    for (const Case& c : cases) {
        codes({0, 0, 0, 0, 0, 0});
        int row = -1;
        h().on_key([&](size_t i) {
            if (i != c.index) return;
            row = 0;
            for (int r = 16; r <= 23 && row == 0; ++r)
                if (h().fg(r, 9) == 15 && h().bg(r, 9) == 5) row = r;
        });
        EXPECT_EQ(screen(c.keys + "{ESC}"), 0) << c.keys;
        EXPECT_EQ(row, c.row) << c.keys;
    }
}

TEST_F(CutterScreen, CodeFieldsHoldThreeDigitsShownInTheirPicture) {
    codes({0, 0, 0, 0, 0, 0});
    std::string shown;
    h().on_key([&](size_t i) {
        if (i == 5) shown = text_at(16, 9, 3);
    });
    // The fourth digit takes the third place; ENTER shows the code right-aligned.
    EXPECT_EQ(screen("1234{ENTER}7{ESC}"), 0);
    EXPECT_EQ(shown, "124");
    EXPECT_EQ(stored(), (std::array<int, 6>{124, 7, 0, 0, 0, 0}));
    EXPECT_EQ(text_at(17, 9, 3), "  7");
    // The hexadecimal field takes two characters in capitals, the letter field one as typed.
    EXPECT_EQ(screen("{UP}{UP}1bc{DOWN}xy{UP}{ESC}"), 0);
    EXPECT_EQ(text_at(22, 9, 2), "1C");
    EXPECT_EQ(text_at(23, 9, 1), "y");
}

TEST_F(CutterScreen, EscFromAnyFieldSavesTheCodes) {
    codes({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(screen("{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{ESC}"), 0);
    EXPECT_EQ(stored(), (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(screen("{UP}{UP}{UP}99{ESC}"), 0);
    EXPECT_EQ(stored(), (std::array<int, 6>{1, 2, 3, 4, 5, 99}));
}

}  // namespace
