/*
 * Drives the calculator through the toolkit harness: each test types keys followed by ESC, then
 * reads what was drawn on screen page 1, the sounds made, or the size written back. The size goes
 * both ways: 0 opens the full face with its figures on row 5 and comes back as 5, 23 opens the
 * one-line strip with its figures on row 23, and F2 switches between them. Options in
 * common::profile() and colour settings in common::shared() set before a run change the colours,
 * the strip's row, the need for screen pages and the work done while key help waits.
 */
#include "common/calculator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

class CalculatorTest : public ToolkitTest {
protected:
    // Types `keys` into a calculator opened with `size`; ESC is added to close it.
    int open(const std::string& keys, int size = 0) {
        // The lambda captures size by reference, so the form the calculator closed in is what open
        // returns.
        EXPECT_EQ(run(keys + "{ESC}", [&] { common::Calculator(size); }), 0) << keys;
        return size;
    }
    // The figures on row `row` of page 1 (where the calculator drew), blanks trimmed.
    std::string figures(int row = 5) {
        // Thirty-one columns from column 25 hold the figure field of either form; only the row
        // differs.
        std::string s = text_at(row, 25, 31, 1);
        const size_t a = s.find_first_not_of(' ');
        return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
    }
};

TEST_F(CalculatorTest, Sequences) {
    struct Case {
        const char* keys;
        const char* shown;
    };
    // Operations apply left to right without precedence (2+3*4 is 20), and a digit after ENTER
    // starts a new value. A division by zero or a missing operand leaves the first value shown.
    // RIGHT takes the square root of the value shown, PgDn drops the entry being typed, and PgUp
    // clears to 0.
    const Case cases[] = {
        {"", "0"},
        {"12+3{ENTER}", "15"},
        {"12+3{ENTER}+2{ENTER}", "17"},
        {"12+3{ENTER}+2{ENTER}4{ENTER}", "4"},
        {"2+3*4{ENTER}", "20"},
        {"9-4/2{ENTER}", "2.5"},
        {"5/0{ENTER}", "5"},
        {"9/{ENTER}", "9"},
        {"1234567890123", "123456789012"},  // the 13th character is ignored
        {"1.2.3", "1.23"},
        {"12{BS}", "1"},
        {"1.{BS}.5{ENTER}", "1.5"},
        {"{BS}{BS}7", "7"},
        {"16{RIGHT}", "4"},
        {"0-4{ENTER}{RIGHT}", "-4"},
        {"9+16{RIGHT}", "3"},
        {"9+16{RIGHT}{ENTER}", "3"},
        {"12+3{PGDN}", "12"},
        {"12+3{PGDN}{ENTER}", "12"},
        {"12+3{PGUP}", "0"},
        {"12+3{PGUP}{ENTER}", "0"},
        {"1/3{ENTER}", ".3333333333333333"},
        {"100/7{ENTER}", "14.2857142857143"},
        {"100000000*1000000000{ENTER}", "100000000000000000"},
        {"123456789012*98765432109{ENTER}", "12193263113559820000000"},
        {"0-123456789012*98765432109{ENTER}", "-12193263113559820000000"},
        {"100000000000*100000000000*1000{ENTER}", "1D+25"},
        {"1/3/1000{ENTER}", ".0003333333333333333"},
    };
    for (const Case& c : cases) {
        restart("12-15-2026 10:00:00");
        open(c.keys);
        EXPECT_EQ(figures(), c.shown) << c.keys;
    }
}

TEST_F(CalculatorTest, EntryIsRightAlignedInTwelveColumns) {
    open("42");
    // Twenty-eight blanks from column 25 and then "42" put the last digit at column 54, the
    // field's right edge.
    EXPECT_EQ(text_at(5, 25, 30, 1), std::string(28, ' ') + "42");
    EXPECT_EQ(h().ch(5, 54, 1), '2');
}

TEST_F(CalculatorTest, SquareRootOfANegativeValueSoundsTheErrorSound) {
    // The square root of -4 is refused with the error sound, two tones at 1500 and then 1000.
    open("0-4{ENTER}{RIGHT}");
    ASSERT_EQ(h().sounds().size(), 2u);
    EXPECT_EQ(h().sounds()[0].frequency, 1500);
    EXPECT_EQ(h().sounds()[1].frequency, 1000);
}

TEST_F(CalculatorTest, OverflowShowsErrorAndClearsAgain) {
    std::string keys = "999999999999";
    // Twenty-seven factors near 1e12 pass the largest double (about 1.8e308), so the product
    // becomes infinity and shows as Error.
    for (int i = 0; i < 26; ++i) keys += "*999999999999";
    open(keys + "{ENTER}");
    EXPECT_EQ(figures(), "Error");
    restart("12-15-2026 10:00:00");
    open(keys + "*0{ENTER}");  // infinity times zero
    EXPECT_EQ(figures(), "Error");
    restart("12-15-2026 10:00:00");
    open(keys + "{ENTER}{RIGHT}{PGUP}2+2{ENTER}");
    EXPECT_EQ(figures(), "4");
}

// Plain figures run to 25 digits (1e24) and 20 decimals (1e-20); past that the text takes a D
// exponent. A zero before the point is dropped.
TEST_F(CalculatorTest, NumberTexts) {
    EXPECT_EQ(common::CalculatorNumberText(0), "0");
    EXPECT_EQ(common::CalculatorNumberText(-2.5), "-2.5");
    EXPECT_EQ(common::CalculatorNumberText(0.5), ".5");
    EXPECT_EQ(common::CalculatorNumberText(1e24), "1000000000000000000000000");
    EXPECT_EQ(common::CalculatorNumberText(-1e25), "-1D+25");
    EXPECT_EQ(common::CalculatorNumberText(1e-20), ".00000000000000000001");
    EXPECT_EQ(common::CalculatorNumberText(1e-25), "1D-25");
    EXPECT_EQ(common::CalculatorNumberText(1.0 / 0.0), "Error");
    EXPECT_EQ(common::CalculatorNumberText(std::nan("")), "Error");
}

TEST_F(CalculatorTest, FullFaceAndStrip) {
    std::vector<std::string> face;
    uint8_t face_attr = 0, display_attr = 0, shadow_attr = 0;
    // The callback for index 0 runs before F2 takes effect, as the full face it captures shows.
    h().on_key([&](size_t index) {
        if (index != 0) return;
        face = region(3, 19, 45, 21, 1);
        face_attr = h().attr(3, 19, 1);
        display_attr = h().attr(5, 54, 1);
        shadow_attr = h().attr(4, 62, 1);
    });
    EXPECT_EQ(open("{F2}"), 23);
    ASSERT_EQ(face.size(), 21u);
    EXPECT_EQ(face[0], " ╔═══════════════════════════════════════╗   ");
    EXPECT_TRUE(face[17].starts_with(" ║ │  √ │    │     0     │ │  . │")) << face[17];
    EXPECT_EQ(face[19], " ╚═╣ESC = Quit╠═╣F2 = Small╠═╣F9 = Keys╠═╝   ");
    // Attributes compare as attr(foreground, background): the face is 15 on 4 and the figure field
    // 0 on 7.
    EXPECT_EQ(face_attr, attr(15, 4));
    EXPECT_EQ(display_attr, attr(0, 7));
    EXPECT_EQ(shadow_attr >> 4, 0);  // the right shadow
    // The strip: the legend over the frame's bottom line, the figures on row 23.
    EXPECT_EQ(text_at(24, 19, 42, 1), " ╚════╣ESC = Quit╠═══════╣F2 = Large╠════╝");
    EXPECT_EQ(text_at(22, 20, 41, 1), "╔═══════════════════════════════════════╗");
    EXPECT_EQ(h().ch(23, 54, 1), '0');
}

TEST_F(CalculatorTest, SizeSwitchesAndIsKept) {
    EXPECT_EQ(open(""), 5);
    restart("12-15-2026 10:00:00");
    // F2 pressed twice comes back to the full face, and Alt+2 switches as F2 does.
    EXPECT_EQ(open("{F2}{F2}"), 5);
    restart("12-15-2026 10:00:00");
    EXPECT_EQ(open("{ALT+2}"), 23);
    restart("12-15-2026 10:00:00");
    // Passing 23 opens the strip directly; code 200 is the frame's lower-left corner at column 20
    // of row 24.
    EXPECT_EQ(open("", 23), 23);
    EXPECT_EQ(h().ch(24, 20, 1), 200);
}

TEST_F(CalculatorTest, ValueAndPendingOperationSurviveASizeSwitch) {
    // The 12 and the pending + are kept across F2, so 3 and ENTER on the strip give 15.
    open("12+{F2}3{ENTER}");
    EXPECT_EQ(figures(23), "15");
}

TEST_F(CalculatorTest, KeyHelpOnTheFullFaceOnly) {
    for (const char* help_key : {"{F9}", "{ALT+9}"}) {
        std::vector<std::string> help;
        std::string after;
        h().on_key([&](size_t index) {
            // Index 1 falls after the help key has drawn the key map, and index 2 after x has
            // ended it.
            if (index == 1) help = region(7, 23, 36, 5, 1);
            if (index == 2) after = text_at(7, 23, 4, 1);
        });
        open(std::string(help_key) + "x");
        ASSERT_EQ(help.size(), 5u) << help_key;
        EXPECT_TRUE(help[0].starts_with("PAGE┐    ┌─NUM")) << help[0];
        EXPECT_TRUE(help[1].starts_with(" UP │    │LOCK│ │  / │ │  *")) << help[1];
        EXPECT_TRUE(help[3].starts_with("PAGE")) << help[3];
        EXPECT_TRUE(help[4].starts_with("DOWN")) << help[4];
        EXPECT_EQ(after, "────");  // the key that ends the help is dropped; the face is back
    }
}

TEST_F(CalculatorTest, F9InTheStripDoesNothing) {
    // F9 is ignored on the strip, so the 5 after it is the entry.
    open("{F9}5", 23);
    EXPECT_EQ(figures(23), "5");
}

TEST_F(CalculatorTest, EscapeBringsBackPageZeroByteForByte) {
    std::vector<uint16_t> before, after;
    ASSERT_EQ(run("12+3{ENTER}{F9}x{F2}7*{F2}{ESC}",
                  [&] {
                      // Page 0 is filled with a pattern and the cursor is placed before opening,
                      // so any cell that the work on page 1 leaked onto page 0 would show. The
                      // keys cover help, both forms and a pending operation.
                      fill_pattern();
                      con::locate_cursor(10, 10);
                      before = page_cells(0);
                      int size = 0;
                      common::Calculator(size);
                      after = page_cells(0);
                  }),
              0);
    EXPECT_EQ(after, before);
    // Afterwards page 0 is both active and shown, the view spans rows 1 to 25, the cursor is
    // hidden and the colour is 0 on 7.
    EXPECT_EQ(con::screen().active_page(), 0);
    EXPECT_EQ(con::screen().visual_page(), 0);
    EXPECT_EQ(con::screen().view_top(), 1);
    EXPECT_EQ(con::screen().view_bottom(), 25);
    EXPECT_FALSE(con::screen().is_cursor_visible());
    EXPECT_EQ(con::screen().foreground(), 0);
    EXPECT_EQ(con::screen().background(), 7);
}

TEST_F(CalculatorTest, StaysClosedWithoutScreenPages) {
    // With NoVideoPages set, the calculator returns at once: size stays 0 and nothing is drawn on
    // page 1.
    common::shared().NoVideoPages = 1;
    int size = 0;
    ASSERT_EQ(run("", [&] { common::Calculator(size); }), 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(con::screen().visual_page(), 0);
    EXPECT_EQ(h().ch(3, 20, 1), ' ');
}

TEST_F(CalculatorTest, BlackAndWhiteColours) {
    // ColorMode 0 takes MonoForeground: the face is 0 on 14, the figure field is 14 on 0, and 14
    // on 0 stays set afterwards.
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 14;
    open("");
    EXPECT_EQ(h().attr(3, 20, 1), attr(0, 14));
    EXPECT_EQ(h().attr(5, 54, 1), attr(14, 0));
    EXPECT_EQ(h().attr(4, 62, 1), 0x07);  // no shadow: the copy of the screen stays
    EXPECT_EQ(con::screen().foreground(), 14);
    EXPECT_EQ(con::screen().background(), 0);
}

TEST_F(CalculatorTest, KitchenAndMonitorStripOnTheBottomRows) {
    // This form ignores NoVideoPages, puts the strip's figures on row 24 and its legend on row 25,
    // and takes its black-and-white colours from the options: body 0 on 7, figures 7 on 0.
    auto& o = common::profile().calculator;
    o.needs_video_pages = false;
    o.strip_row = 24;
    o.mono_body_bg = 7;
    o.mono_display_fg = 7;
    o.entry_line_end = false;
    common::shared().NoVideoPages = 1;  // ignored by this form
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 15;
    int size = 0;
    ASSERT_EQ(run("{F2}1234+5{ENTER}{ESC}",
                  [&] {
                      fill_pattern();
                      common::Calculator(size);
                  }),
              0);
    EXPECT_EQ(size, 24);
    EXPECT_EQ(figures(24), "1239");
    EXPECT_EQ(text_at(25, 19, 42, 1), " ╚════╣ESC = Quit╠═══════╣F2 = Large╠════╝");
    EXPECT_EQ(h().attr(23, 20, 1), attr(0, 7));
    EXPECT_EQ(h().attr(24, 54, 1), attr(7, 0));
    // Nothing scrolled: page 1 still holds the copy of page 0 above the strip.
    for (int r = 1; r <= 21; ++r) EXPECT_EQ(h().row_bytes(r, 1), h().row_bytes(r, 0)) << r;
}

TEST_F(CalculatorTest, KeyHelpRunsTheIdleWorkWhileItWaits) {
    int passes = 0;
    // help_idle runs repeatedly while key help waits; over the one-second wait it runs between 2
    // and 12 times.
    common::profile().calculator.help_idle = [&] { ++passes; };
    open("{F9}{WAIT 1}x");
    EXPECT_GE(passes, 2);
    EXPECT_LE(passes, 12);
}

}  // namespace
}  // namespace toolkit_test
