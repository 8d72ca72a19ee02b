// The screen model: writing rules, control bytes, scroll region, pages, cursor, colours.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "console/clock.h"
#include "console/errors.h"
#include "console/pixels.h"
#include "console/screen.h"
#include "console/screen_damage.h"
#include "console/state_registry.h"

namespace {

using con::Screen;

// Checks the text-screen model con::Screen from the outside. It covers where printed text lands
// under the item-fit rule, how control bytes move the cursor, and how the scroll region, pages,
// colours, palette, cursor shape and width behave. It also checks when the change count moves and
// when a listener is told. ScreenTest gives each test a screen of its own and records every error
// code the armed handler receives, so a test can assert both the result and the errors raised.
// ModelDamage works on the program-wide screen and holds the damage it keeps between snapshot
// takes against con::damage_between of those snapshots, first for named cases and then for random
// runs of writes.
std::string repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// A fresh screen of its own, with every raised error recorded.
class ScreenTest : public ::testing::Test {
protected:
    // Each code raised through the handler is appended to errors, so a test can compare the whole
    // sequence, for example {5, 5, 5} for three refused regions.
    void SetUp() override {
        con::arm_handler([this](int code) { errors.push_back(code); });
    }
    // Runs after every test so that program-wide settings a test makes, such as the clock in the
    // bell test, do not reach the next test.
    void TearDown() override { con::reset_all_state(); }

    // Text of a row of page 0 without its trailing blanks.
    std::string row(int r, int page = 0) const {
        // row_text gives the full row, as wide as the current width: 80 bytes, or 40 after
        // width_set(40).
        std::string t = s.row_text(page, r);
        // On an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the
        // result is "" rather than the full row.
        return t.substr(0, t.find_last_not_of(' ') + 1);
    }
    // Fills rows 1-25 with "R01", "R02", ... so that scrolling shows.
    void label_rows() {
        // Each label is written from column 1 of its own row, so a scroll shows as a label one row
        // higher, for example "R02" on row 1 after one line scrolls.
        for (int r = 1; r <= con::kRows; ++r) {
            s.locate_cursor(r, 1);
            // Rows below 10 get a leading zero, so every label is three bytes: "R01" to "R25".
            s.print_text("R" + std::string(r < 10 ? "0" : "") + std::to_string(r));
        }
    }
    void expect_cursor(int r, int c) {
        EXPECT_EQ(s.cursor_row(), r);
        EXPECT_EQ(s.cursor_col(), c);
    }

    // A member, so each test, which gets its own fixture object, starts from a fresh screen.
    Screen s;
    // Filled only through the handler armed in SetUp.
    std::vector<int> errors;
};

// --- the item-fit rule and the last column -------------------------------------------------

struct FitCase {
    const char* name;
    int row, col;
    std::string text;
    // Passed as print_text's second argument, which ends the line after the text.
    bool newline;
    int text_row, text_col;  // where the text's first byte lands
    int end_row, end_col;    // cursor afterwards
};

class ItemFitTest : public ScreenTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(ItemFitTest, LandsWhereTheRulesSay) {
    const FitCase& c = GetParam();
    s.locate_cursor(c.row, c.col);
    s.print_text(c.text, c.newline);
    // The cast makes the expected byte the unsigned value cell_char is compared with elsewhere,
    // for example 0xBA.
    EXPECT_EQ(s.cell_char(0, c.text_row, c.text_col), static_cast<uint8_t>(c.text[0]));
    expect_cursor(c.end_row, c.end_col);
    EXPECT_TRUE(errors.empty());
}

// Worked cases: ten bytes from column 71 end exactly at 80 and the cursor stays there. From 72
// they would end at 81, so the item starts on row 4 and the cursor ends at 4,11. An item longer
// than a row, begun at column 1, stays put: 80 bytes fill row 3 and 20 go to row 4. Control bytes
// count in the length: "AB" plus two right bytes is 4 bytes from 78 and moves, and the cursor ends
// at 3 + 2 = 5.
INSTANTIATE_TEST_SUITE_P(
    Writing, ItemFitTest,
    ::testing::Values(
        FitCase{"FitsExactlyToColumn80", 3, 71, "ABCDEFGHIJ", false, 3, 71, 3, 80},
        FitCase{"OneTooLongMovesToNextLine", 3, 72, "ABCDEFGHIJ", false, 4, 1, 4, 11},
        FitCase{"LongItemFromColumn1StaysPut", 3, 1, repeat('x', 100), false, 3, 1, 4, 21},
        FitCase{"ControlBytesCountInLength", 3, 78, "AB\x1c\x1c", false, 4, 1, 4, 5},
        FitCase{"SameWithoutControlBytesFits", 3, 78, "AB", false, 3, 78, 3, 80},
        FitCase{"FullRowThenLineEndIsOneLine", 3, 71, "ABCDEFGHIJ", true, 3, 71, 4, 1},
        FitCase{"LastCellOfRow25DoesNotScroll", 25, 80, "X", false, 25, 80, 25, 80}),
    [](const auto& info) { return std::string(info.param.name); });

// After ABCDEFGHIJ the cursor rests on column 80, and the next byte goes to row 4, column 1 rather
// than overwriting column 80.
TEST_F(ScreenTest, TextAfterAFullRowContinuesOnTheNextRow) {
    s.locate_cursor(3, 71);
    s.print_text("ABCDEFGHIJ");
    s.print_text("K");
    EXPECT_EQ(row(3), repeat(' ', 70) + "ABCDEFGHIJ");
    EXPECT_EQ(row(4), "K");
    expect_cursor(4, 2);
}

// The X in the last cell does not scroll on its own. Only the Y that follows scrolls the whole
// screen up one row, which puts X on row 24 and Y on row 25.
TEST_F(ScreenTest, LastCellOfTheScreenScrollsOnlyWhenMoreTextFollows) {
    label_rows();
    s.locate_cursor(25, 80);
    s.print_text("X");
    EXPECT_EQ(row(1), "R01");
    EXPECT_EQ(s.cell_char(0, 25, 80), 'X');
    s.print_text("Y");
    EXPECT_EQ(row(1), "R02");
    EXPECT_EQ(row(24), "R25" + repeat(' ', 76) + "X");
    EXPECT_EQ(row(25), "Y");
    expect_cursor(25, 2);
}

// Colours 14 on 1 give attribute 0x1E, background in the high nibble. The blank row scrolled in at
// the bottom takes that attribute rather than the default.
TEST_F(ScreenTest, LineEndOnTheBottomRowScrollsInCurrentColours) {
    label_rows();
    s.color_set(14, 1);
    s.locate_cursor(25, 5);
    s.print_text("end", true);
    EXPECT_EQ(row(1), "R02");
    EXPECT_EQ(row(24), "R25 end");
    EXPECT_EQ(row(25), "");
    EXPECT_EQ(s.cell_attr(0, 25, 1), 0x1E);
    expect_cursor(25, 1);
}

TEST_F(ScreenTest, TheFrameSideTextIsWrittenWhereItStandsFromColumn1) {
    // The right side of a frame at column 60, width 15, rows 5-12: 73 cursor-right bytes,
    // then 186, left, down for each of the 6 side rows: 91 bytes, longer than the line.
    std::string side = repeat('\x1c', 73);
    // Each of the 6 groups writes the side glyph and then moves left and down, so the cursor
    // returns to the same column one row lower. That makes 73 + 6 × 3 = 91 bytes.
    for (int i = 0; i < 6; ++i) side += "\xba\x1d\x1f";
    s.locate_cursor(6, 1);
    s.print_text(side);
    for (int r = 6; r <= 11; ++r) {
        EXPECT_EQ(row(r), repeat(' ', 73) + "\xba") << "row " << r;
    }
    EXPECT_EQ(row(12), "");
    // Rows 6 to 11 take the glyph in column 74, and the last down byte leaves the cursor one row
    // below the side.
    expect_cursor(12, 74);

    // Started from column 2 the same text first moves to the next line.
    Screen t;
    t.locate_cursor(6, 2);
    t.print_text(side);
    EXPECT_EQ(t.cell_char(0, 6, 74), ' ');
    EXPECT_EQ(t.cell_char(0, 7, 74), 0xBA);
    EXPECT_EQ(t.cell_char(0, 12, 74), 0xBA);
}

TEST_F(ScreenTest, FrameSideInColumn80StaysInColumn80) {
    // 79 right moves from column 1 reach column 80, the last column.
    std::string side = repeat('\x1c', 79);
    for (int i = 0; i < 3; ++i) side += "\xba\x1d\x1f";
    s.locate_cursor(2, 1);
    s.print_text(side);
    // A glyph in column 80 does not wrap to the next row. Each left-then-down pair keeps the next
    // glyph in column 80, and nothing lands in column 1 of row 3.
    for (int r = 2; r <= 4; ++r) EXPECT_EQ(s.cell_char(0, r, 80), 0xBA) << "row " << r;
    EXPECT_EQ(s.cell_char(0, 3, 1), ' ');
    expect_cursor(5, 80);
}

TEST_F(ScreenTest, RawWriterDrawsControlBytesAsGlyphs) {
    s.locate_cursor(2, 1);
    // The explicit length of 8 keeps the bytes exact in the string. print_raw draws each byte as a
    // glyph and moves the cursor 8 columns, from 1 to 9.
    s.print_raw(std::string("A\x07\x09\x0a\x0d\x0c\x1c\x1f", 8));
    EXPECT_EQ(s.row_text(0, 2).substr(0, 8), std::string("A\x07\x09\x0a\x0d\x0c\x1c\x1f", 8));
    expect_cursor(2, 9);
    // Four bytes from column 78 would end at 81, so the raw text moves to row 3 as printed text
    // would.
    s.locate_cursor(2, 78);
    s.print_raw("abcd");  // the item-fit rule holds for raw text too
    EXPECT_EQ(row(3), "abcd");
}

// --- control bytes --------------------------------------------------------------------------

struct ControlCase {
    const char* name;
    int row, col;
    std::string text;
    int end_row, end_col;
};

class ControlByteTest : public ScreenTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlByteTest, MovesTheCursor) {
    const ControlCase& c = GetParam();
    s.locate_cursor(c.row, c.col);
    s.print_text(c.text);
    expect_cursor(c.end_row, c.end_col);
}

// Tab stops lie every 8 columns: 1 goes to 9, and both 9 and 12 go to 17. From 76 the next stop
// would be 81, so the cursor stops at 80. Line feed and carriage return both go to column 1 of the
// next row, 0x0B homes the cursor, and 0x1C to 0x1F move right, left, up and down without passing
// the screen edges.
INSTANTIATE_TEST_SUITE_P(Writing, ControlByteTest,
                         ::testing::Values(ControlCase{"TabFromColumn1", 4, 1, "\t", 4, 9},
                                           ControlCase{"TabFromColumn9", 4, 9, "\t", 4, 17},
                                           ControlCase{"TabFromColumn12", 4, 12, "\t", 4, 17},
                                           ControlCase{"TabToTheLastColumn", 4, 76, "\t", 4, 80},
                                           ControlCase{"LineFeed", 4, 10, "\n", 5, 1},
                                           ControlCase{"CarriageReturn", 4, 10, "\r", 5, 1},
                                           ControlCase{"Home", 7, 30, "\x0b", 1, 1},
                                           ControlCase{"Right", 4, 10, "\x1c", 4, 11},
                                           ControlCase{"RightStopsAtColumn80", 4, 80, "\x1c", 4,
                                                       80},
                                           ControlCase{"Left", 4, 10, "\x1d", 4, 9},
                                           ControlCase{"LeftStopsAtColumn1", 4, 1, "\x1d", 4, 1},
                                           ControlCase{"Up", 4, 10, "\x1e", 3, 10},
                                           ControlCase{"UpStopsAtRow1", 1, 10, "\x1e", 1, 10},
                                           ControlCase{"Down", 4, 10, "\x1f", 5, 10},
                                           ControlCase{"DownStopsAtRow25", 25, 10, "\x1f", 25, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tab from column 3 blanks columns 3 to 8 and the X lands on 9, leaving the j in column 10.
TEST_F(ScreenTest, TabWritesBlanksInTheCurrentColours) {
    s.locate_cursor(4, 1);
    s.print_text("abcdefghij");
    s.color_set(0, 7);
    s.locate_cursor(4, 3);
    s.print_text("\tX");
    EXPECT_EQ(row(4), "ab      Xj");
    // The tab blanks take colours 0 on 7, that is 0x70, while column 1 keeps the default 0x07.
    EXPECT_EQ(s.cell_attr(0, 4, 3), 0x70);
    EXPECT_EQ(s.cell_attr(0, 4, 1), 0x07);
}

// A tab to column 80 leaves the cursor there like a full row, so the next byte starts row 5.
TEST_F(ScreenTest, TabAtTheLastColumnWrapsOnlyWhenTextFollows) {
    s.locate_cursor(4, 76);
    s.print_text("\t");
    s.print_text("Z");  // one byte does not fit the rest of a full line
    EXPECT_EQ(row(5), "Z");
}

// The form feed clears only rows 5 to 10 of the region, in attribute 0x4F (15 on 4), and homes to
// the region top. "Hi" then leaves the cursor at 5,3.
TEST_F(ScreenTest, FormFeedClearsTheScrollRegionInCurrentColoursAndHomes) {
    label_rows();
    s.view_print(5, 10);
    s.color_set(15, 4);
    s.locate_cursor(7, 3);
    s.print_text("\x0cHi");
    EXPECT_EQ(row(4), "R04");
    EXPECT_EQ(row(5), "Hi");
    EXPECT_EQ(row(10), "");
    EXPECT_EQ(row(11), "R11");
    EXPECT_EQ(s.cell_attr(0, 10, 80), 0x4F);
    expect_cursor(5, 3);
}

TEST_F(ScreenTest, BellPausesAQuarterSecondOnTheProgramClock) {
    // The clock starts at 3600 seconds past midnight, as the expected 3600.5 shows.
    con::set_clock(std::make_unique<con::VirtualClock>(20000, 3600.0));
    s.locate_cursor(1, 1);
    s.print_text(
        "a\x07\x07"
        "b");
    // Two bells at a quarter second each add 0.5 seconds. The bells draw nothing, so the row reads
    // "ab".
    EXPECT_NEAR(con::clock().seconds_since_midnight(), 3600.5, 1e-9);
    EXPECT_EQ(row(1), "ab");
}

// --- the scroll region ------------------------------------------------------------------------

TEST_F(ScreenTest, LineEndOnTheRegionBottomScrollsOnlyTheRegion) {
    // With the region at rows 1 to 23, a line end on row 23 scrolls only rows 1 to 23, and rows 24
    // and 25 keep their labels.
    label_rows();
    s.view_print(1, 23);
    s.locate_cursor(23, 40);
    // Empty text with a line end writes nothing and only moves to the next line.
    s.print_text("", true);
    EXPECT_EQ(row(1), "R02");
    EXPECT_EQ(row(22), "R23");
    EXPECT_EQ(row(23), "");
    EXPECT_EQ(row(24), "R24");
    EXPECT_EQ(row(25), "R25");
    expect_cursor(23, 1);
}

// The 80 bytes fill region row 10, but no scroll happens until the next item needs the line. Then
// rows 3 to 10 move up one while rows 2 and 11 stay.
TEST_F(ScreenTest, FullRegionBottomRowScrollsWhenTheNextItemComes) {
    label_rows();
    s.view_print(3, 10);
    s.locate_cursor(10, 1);
    s.print_text(repeat('=', 80));
    EXPECT_EQ(row(3), "R03");
    s.print_text("next");
    EXPECT_EQ(row(2), "R02");
    EXPECT_EQ(row(3), "R04");
    EXPECT_EQ(row(9), repeat('=', 80));
    EXPECT_EQ(row(10), "next");
    EXPECT_EQ(row(11), "R11");
}

// Row 5 lies above the region 10 to 20, so the line end moves down one row and the region is left
// as it was.
TEST_F(ScreenTest, LineEndsAboveTheRegionMoveDownWithoutScrolling) {
    label_rows();
    s.view_print(10, 20);
    s.locate_cursor(5, 1);
    s.print_text("x", true);
    expect_cursor(6, 1);
    EXPECT_EQ(row(10), "R10");
}

// cls_screen(2) clears only the region, in attribute 0x1F (15 on 1), and puts the cursor at the
// region top.
TEST_F(ScreenTest, ClearScreenWholeOrRegion) {
    label_rows();
    s.view_print(5, 10);
    s.color_set(15, 1);
    s.cls_screen(2);
    EXPECT_EQ(row(4), "R04");
    EXPECT_EQ(row(5), "");
    EXPECT_EQ(row(11), "R11");
    EXPECT_EQ(s.cell_attr(0, 5, 1), 0x1F);
    expect_cursor(5, 1);
    // cls_screen(0) clears all 25 rows and homes to 1,1 even though the region is still rows 5 to
    // 10.
    s.cls_screen(0);
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(s.cell_attr(0, 25, 80), 0x1F);
    expect_cursor(1, 1);
}

// Each refused region returns false and raises code 5 once. The region stays rows 1 to 25: the top
// is 0, the bottom past 25, or the top below the bottom.
TEST_F(ScreenTest, BadRegionsAreRefused) {
    EXPECT_FALSE(s.view_print(0, 10));
    EXPECT_FALSE(s.view_print(10, 26));
    EXPECT_FALSE(s.view_print(12, 11));
    EXPECT_EQ(errors, (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(s.view_top(), 1);
    EXPECT_EQ(s.view_bottom(), 25);
}

// --- positions off the screen ---------------------------------------------------------------

TEST_F(ScreenTest, PositionsOffTheScreenRaiseIllegalFunctionCall) {
    s.locate_cursor(5, 6);
    // Past the last row, past the last column, and negative values are each refused with one
    // error, and the cursor stays at 5,6.
    const std::vector<std::pair<int, int>> bad = {{26, 1}, {1, 81}, {-1, 5}, {5, -2}};
    for (auto [r, c] : bad) EXPECT_FALSE(s.locate_cursor(r, c)) << r << "," << c;
    EXPECT_EQ(errors, std::vector<int>(bad.size(), con::err::IllegalFunctionCall));
    expect_cursor(5, 6);
    // A 0 keeps that coordinate: the row stays 5 and only the column moves to 9.
    EXPECT_TRUE(s.locate_cursor(0, 9));  // 0 keeps a coordinate
    expect_cursor(5, 9);
    // put_cell does not take row 0 as "keep" and raises one more error.
    s.put_cell(0, 1, 'x', 7);
    EXPECT_EQ(errors.size(), bad.size() + 1);
}

// --- pages ------------------------------------------------------------------------------------

TEST_F(ScreenTest, PagesAreWrittenShownAndCopiedSeparately) {
    s.locate_cursor(1, 1);
    s.print_text("page zero");
    // pcopy(0, 1) copies page 0 onto page 1, so page 1 also starts with "page zero".
    ASSERT_TRUE(s.pcopy(0, 1));
    // screen_page(1, 0) writes to page 1 while page 0 stays shown; the first argument is the page
    // written to and the second the page shown.
    ASSERT_TRUE(s.screen_page(1, 0));
    s.locate_cursor(2, 1);
    s.print_text("on one");
    EXPECT_EQ(row(2, 0), "");
    EXPECT_EQ(row(1, 1), "page zero");
    EXPECT_EQ(row(2, 1), "on one");
    EXPECT_EQ(s.screen_char(2, 1), 'o');               // read-back follows the page written to
    // snapshot cells are zero-based [row][column] of the shown page, so [1][0] is row 2, column 1.
    EXPECT_EQ(s.snapshot().page.cells[1][0].ch, ' ');  // page 0 is still shown
    ASSERT_TRUE(s.screen_page(1, 1));
    EXPECT_EQ(s.snapshot().page.cells[1][0].ch, 'o');
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScreenTest, ConsoleWithOnePageRefusesTheSwitch) {
    // With one page, switching the written and shown page to 1 is refused with a single error, and
    // both pages stay 0. Copying onto page 1 is also refused, while 0,0 is still accepted.
    s.set_page_count(1);
    EXPECT_FALSE(s.screen_page(1, 1));
    EXPECT_EQ(errors, std::vector<int>{con::err::IllegalFunctionCall});
    EXPECT_EQ(s.active_page(), 0);
    EXPECT_EQ(s.visual_page(), 0);
    EXPECT_FALSE(s.pcopy(0, 1));
    EXPECT_TRUE(s.screen_page(0, 0));
}

TEST_F(ScreenTest, PageFourDoesNotExist) {
    // Pages 0 to 3 are accepted. Page 4 is refused, leaves the written page at 3 and raises one
    // error.
    EXPECT_TRUE(s.screen_page(3, 3));
    EXPECT_FALSE(s.screen_page(4, 0));
    EXPECT_EQ(s.active_page(), 3);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ScreenTest, CursorIsShownOnlyOnThePageWrittenTo) {
    // The snapshot reports the cursor only while the page shown is the page written to.
    s.cursor_visible(true);
    EXPECT_TRUE(s.snapshot().cursor_visible);
    s.screen_page(1, 0);
    EXPECT_FALSE(s.snapshot().cursor_visible);
}

// --- colours, cells, cursor shape, palette, width --------------------------------------------

TEST_F(ScreenTest, ColoursMakeTheAttributeByte) {
    struct Case {
        int fg, bg;
        uint8_t attr;
    };
    // The attribute is background × 16 + foreground. Foreground 16 to 31 sets the top bit: 31 on 4
    // is 0x80 + 0x40 + 0x0F = 0xCF. Only the low three bits of the background count: 0 on 15 is
    // 0x70 and 8 on 8 is 0x08.
    const Case cases[] = {{7, 0, 0x07}, {15, 1, 0x1F}, {31, 4, 0xCF}, {0, 15, 0x70}, {8, 8, 0x08}};
    for (const auto& c : cases) {
        s.color_set(c.fg, c.bg);
        s.locate_cursor(1, 1);
        s.print_text("x");
        EXPECT_EQ(s.screen_attr(1, 1), c.attr) << c.fg << " on " << c.bg;
    }
    // A foreground of -1 keeps the 8 set by the last case and changes only the background.
    s.color_set(-1, 3);
    EXPECT_EQ(s.foreground(), 8);
    EXPECT_EQ(s.background(), 3);
    // Foreground 32 and background 16 are each refused with code 5, leaving the foreground at 8.
    s.color_set(32);
    s.color_set(1, 16);
    EXPECT_EQ(errors, (std::vector<int>{5, 5}));
    EXPECT_EQ(s.foreground(), 8);
}

TEST_F(ScreenTest, CellsReadBackOnAnyPage) {
    // Writes go to page 2 while page 0 is shown; the colours 14 on 5 give 0x5E.
    s.screen_page(2, 0);
    s.color_set(14, 5);
    s.locate_cursor(10, 20);
    s.print_text("\xc9");
    EXPECT_EQ(s.cell_char(2, 10, 20), 0xC9);
    EXPECT_EQ(s.cell_attr(2, 10, 20), 0x5E);
    EXPECT_EQ(s.cell_char(0, 10, 20), ' ');
    // A row past the screen reads back as byte 0 rather than a blank.
    EXPECT_EQ(s.cell_char(2, 26, 1), 0);
}

TEST_F(ScreenTest, CursorShapeIsTwoScanLines) {
    s.cursor_shape(8, 11);
    EXPECT_EQ(s.snapshot().cursor_start, 8);
    EXPECT_EQ(s.snapshot().cursor_stop, 11);
    // A start of 40 is refused with one error, and the shape keeps its earlier start of 8.
    s.cursor_shape(40, 2);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(s.cursor_start(), 8);
}

TEST_F(ScreenTest, PaletteMapsColoursToSixBitValues) {
    EXPECT_EQ(s.snapshot().palette_rgb[6], 0xAA5500u);  // brown
    EXPECT_EQ(con::default_rgb(9), 0x5555FFu);
    // Palette values are six bits, and 63, the largest, shows as full white.
    s.palette_set(1, 63);
    EXPECT_EQ(s.snapshot().palette_rgb[1], 0xFFFFFFu);
    // Colour 16 and value 64 are each one past their range and raise one error each.
    s.palette_set(16, 0);
    s.palette_set(0, 64);
    EXPECT_EQ(errors.size(), 2u);
    s.palette_reset();
    EXPECT_EQ(s.snapshot().palette_rgb[1], 0x0000AAu);
}

TEST_F(ScreenTest, FortyColumnsHaveTheirOwnLastColumn) {
    s.print_text("gone");
    // Switching to 40 columns clears the screen, so "gone" is no longer on row 1.
    ASSERT_TRUE(s.width_set(40));
    EXPECT_EQ(s.columns(), 40);
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(s.row_text(0, 1).size(), 40u);
    // Twenty bytes from column 21 end exactly at the new last column, 40, where the cursor stays.
    // The next twenty do not fit and start row 6.
    s.locate_cursor(5, 21);
    s.print_text(repeat('a', 20));
    expect_cursor(5, 40);
    s.print_text(repeat('b', 20));
    EXPECT_EQ(row(6), repeat('b', 20));
    EXPECT_FALSE(s.locate_cursor(1, 41));
    EXPECT_FALSE(s.width_set(60));
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(ScreenTest, FullScreenFlagReachesTheSnapshot) {
    s.fullscreen_set(true);
    EXPECT_TRUE(s.snapshot().fullscreen);
    EXPECT_TRUE(s.fullscreen());
}

// The count only grows, so a test compares it before and after a call.
TEST_F(ScreenTest, EveryChangeMovesTheChangeCount) {
    uint64_t before = s.change_count();
    s.print_text("x");
    EXPECT_GT(s.change_count(), before);
    before = s.change_count();
    s.locate_cursor(3, 3);
    EXPECT_GT(s.change_count(), before);
}

// The window sleeps until the count moves: what leaves the model as it was must not move it.
TEST_F(ScreenTest, OnlyARealChangeMovesTheChangeCount) {
    s.locate_cursor(3, 5);
    s.print_text("abc");
    s.put_cell(10, 10, 'x', 0x1E);
    s.cursor_visible(true);
    // Each call here leaves the model as it is and must keep the count. "abc" from 3,5 leaves the
    // cursor at 3,8. Colours and the scroll region change nothing drawn. Pages 2 and 3 are both
    // blank, so copying one onto the other changes nothing.
    const std::vector<std::pair<const char*, std::function<void()>>> same = {
        {"cursor to where it is", [&] { s.locate_cursor(3, 8); }},
        {"cursor kept", [&] { s.locate_cursor(0, 0); }},
        {"cursor shown again", [&] { s.cursor_visible(true); }},
        {"same cursor shape", [&] { s.cursor_shape(14, 15); }},
        {"cell written as it is", [&] { s.put_cell(10, 10, 'x', 0x1E); }},
        {"colours", [&] { s.color_set(14, 1); }},
        {"scroll region", [&] { s.view_print(2, 20); }},
        {"same palette entry", [&] { s.palette_set(1, s.palette_value(1)); }},
        {"palette already the default", [&] { s.palette_reset(); }},
        {"same pages", [&] { s.screen_page(0, 0); }},
        {"same page count", [&] { s.set_page_count(con::kMaxPages); }},
        {"copy of a page onto itself", [&] { s.pcopy(0, 0); }},
        {"copy onto an equal page", [&] { s.pcopy(2, 3); }},
        {"full screen already off", [&] { s.fullscreen_set(false); }},
        {"same width", [&] { s.width_set(80); }},
    };
    for (const auto& [what, op] : same) {
        const uint64_t before = s.change_count();
        op();
        EXPECT_EQ(s.change_count(), before) << what;
    }
    // Puts the colours back to 7 on 0 and, by the call without bounds, resets the region the first
    // list set to rows 2 to 20 before the real changes run.
    s.color_set(7, 0);
    s.view_print();
    // Each call here changes what a window would show, and the count must grow. The same "abc" one
    // row down still moves the cursor.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"cursor moved", [&] { s.locate_cursor(4, 1); }},
        {"text over blanks", [&] { s.print_text("abc"); }},
        {"same text one row down moves the cursor",
         [&] { s.locate_cursor(5, 1), s.print_text("abc"); }},
        {"cell in another colour", [&] { s.put_cell(10, 10, 'x', 0x1F); }},
        {"cursor hidden", [&] { s.cursor_visible(false); }},
        {"cursor shape", [&] { s.cursor_shape(0, 15); }},
        {"palette entry", [&] { s.palette_set(1, 63); }},
        {"page shown", [&] { s.screen_page(1, 1); }},
        {"copy onto a different page", [&] { s.pcopy(0, 1); }},
        {"scroll of a written region",
         [&] { s.screen_page(0, 0), s.locate_cursor(25, 1), s.print_text("", true); }},
        {"full screen", [&] { s.fullscreen_set(true); }},
    };
    for (const auto& [what, op] : changes) {
        const uint64_t before = s.change_count();
        op();
        EXPECT_GT(s.change_count(), before) << what;
    }
    const uint64_t before = s.change_count();
    // The clear and the move home make the screen blank with the cursor at 1,1, so a second clear
    // finds nothing to change.
    s.cls_screen();
    s.locate_cursor(1, 1);
    ASSERT_GT(s.change_count(), before);
    const uint64_t cleared = s.change_count();
    s.cls_screen();
    EXPECT_EQ(s.change_count(), cleared) << "clearing a clear screen with the cursor home";
}

// A backend is told of every change that shows; while changes are held it is told once,
// when the outermost hold ends, and only if something changed (the count moves as ever).
TEST_F(ScreenTest, HeldChangesAreToldOnceWhenTheHoldsEnd) {
    int told = 0;
    // The listener is called once for each change that shows, while no hold is in effect.
    s.on_change([&] { ++told; });
    s.print_text("a");
    EXPECT_EQ(told, 1);
    // Holds nest: only the release matching the first hold tells the listener, and only once
    // however many changes were made.
    s.hold_changes();
    s.hold_changes();
    const uint64_t before = s.change_count();
    s.print_text("b");
    s.locate_cursor(5, 5);
    s.print_text("c");
    EXPECT_GT(s.change_count(), before);
    // An inner release leaves one hold in effect, so the listener is not called yet.
    s.release_changes();
    EXPECT_EQ(told, 1) << "an inner hold ended";
    s.release_changes();
    EXPECT_EQ(told, 2);
    s.hold_changes();
    s.locate_cursor(5, 6);  // where the cursor stands: no change
    s.release_changes();
    EXPECT_EQ(told, 2) << "nothing changed under the hold";
    s.print_text("d");
    EXPECT_EQ(told, 3);
    // Removes the listener, whose lambda refers to the local told, before the test returns.
    s.on_change(nullptr);
}

TEST_F(ScreenTest, SnapshotsFromAnotherThreadSeeWholeWrites) {
    // Every write fills row 1 with one letter; a snapshot must never see a mixed row.
    std::atomic<bool> done{false};
    std::atomic<int> mixed{0};
    // The second thread stands in for a window and compares every cell of row 1 in each snapshot
    // with the first cell; any difference is a write caught halfway.
    std::thread window([&] {
        while (!done) {
            con::ScreenSnapshot snap = s.snapshot();
            for (int c = 1; c < 80; ++c)
                if (snap.page.cells[0][c].ch != snap.page.cells[0][0].ch) ++mixed;
        }
    });
    // Each write fills exactly the 80 columns of row 1 with one letter, cycling through A to Z.
    for (int i = 0; i < 2000; ++i) {
        s.locate_cursor(1, 1);
        s.print_text(repeat(static_cast<char>('A' + i % 26), 80));
    }
    // The atomic flag stops the reading loop, and join waits for it before mixed is read.
    done = true;
    window.join();
    EXPECT_EQ(mixed, 0);
}

// --- the damage the model reports ----------------------------------------------------------

// The damage the program-wide model reports for a run of writes, held against the comparison
// of its snapshots before and after (which sees only what differs at the end).
class ModelDamage : public ::testing::Test {
protected:
    // The state is reset first because m is the program-wide screen, which earlier tests and cases
    // may have written.
    void SetUp() override {
        con::reset_all_state();
        con::arm_handler([this](int code) { errors.push_back(code); });
        // Labelled rows, a blinking cell, the cursor shown in a field on row 5.
        for (int r = 1; r <= con::kRows; ++r) {
            m.locate_cursor(r, 1);
            m.print_text("R" + std::to_string(r) + " of the screen");
        }
        // Attribute 0x8E has the top bit set, like the foreground 16 to 31 colours above.
        m.put_cell(8, 40, 'B', 0x8E);
        m.locate_cursor(5, 10);
        m.cursor_visible(true);
        // The first take empties the kept damage and stores the baseline snapshot in taken, so
        // each case judges only its own writes.
        take();
    }
    void TearDown() override {
        // The message is built only when the check fails, so errors.front() is read only when
        // there is an element.
        EXPECT_TRUE(errors.empty()) << "a write raised error " << errors.front();
        con::reset_all_state();
    }

    // The damage the model kept since the last take, and the snapshot it came with.
    con::Damage take() {
        // take_snapshot fills kept with the damage gathered since the last take and returns the
        // current snapshot.
        con::Damage kept;
        taken = m.take_snapshot(kept);
        return kept;
    }

    // Row, first and last column of each damaged row; the whole screen as {0, 1, 80}.
    using Spans = std::vector<std::tuple<int, int, int>>;
    static Spans spans_of(const con::Damage& d) {
        // Whole-screen damage is written as the single span {0, 1, kMaxColumns}, so it compares
        // equal only with other whole-screen damage.
        if (d.full) return {{0, 1, con::kMaxColumns}};
        Spans spans;
        // A first column of 0 marks a row with no damage.
        for (int r = 1; r <= con::kRows; ++r)
            if (d.span(r).first) spans.emplace_back(r, d.span(r).first, d.span(r).second);
        return spans;
    }

    // What `found` has that `kept` lacks ("" when nothing).
    static std::string missed(const con::Damage& kept, const con::Damage& found) {
        // Whole-screen damage kept covers anything the comparison finds.
        if (kept.full) return "";
        if (found.full) return "the whole screen";
        std::string out;
        for (int r = 1; r <= con::kRows; ++r) {
            const auto [first, last] = found.span(r);
            const auto [from, to] = kept.span(r);
            // A found span counts as missed unless the kept span on that row covers it whole. For
            // example, found columns 5 to 9 against kept 6 to 20 gives "row 3 columns 5-9; ".
            if (first && !(from && from <= first && last <= to))
                out += "row " + std::to_string(r) + " columns " + std::to_string(first) + "-" +
                       std::to_string(last) + "; ";
        }
        return out;
    }

    // Bound once, when the fixture is constructed, to the screen the program-wide functions use.
    con::Screen& m = con::screen();
    con::ScreenSnapshot taken;
    std::vector<int> errors;
};

TEST_F(ModelDamage, TheModelReportsWhatAComparisonOfItsSnapshotsFinds) {
    enum class Want { None, Cells, Full };
    struct Case {
        const char* what;
        std::function<void()> writes;
        Want want;
        bool exact = true;  // else the model's damage takes in the comparison's
    };
    // A case that calls take() inside its writes moves the baseline. Only the writes after that
    // take are judged, for example set_page_count(1) alone after page 3 is shown.
    const std::vector<Case> cases = {
        {"nothing", [] {}, Want::None},
        {"a key typed into the field", [&] { m.print_text("A"); }, Want::Cells},
        {"a word in the middle of a row",
         [&] { m.locate_cursor(2, 30), m.print_text("abc"), m.locate_cursor(5, 10); }, Want::Cells},
        {"text that repeats what the row shows",
         [&] { m.locate_cursor(2, 1), m.print_text("R2 of"), m.locate_cursor(5, 10); }, Want::None},
        {"a write that wraps past the end of its row",
         [&] { m.locate_cursor(3, 78), m.print_raw("wrapping\x07\x0d"); }, Want::Cells},
        {"control bytes: a tab, cursor moves, a line end",
         [&] { m.print_text("\x09x\x1c\x1dy\x1e\x1fz\x0d"); }, Want::Cells},
        {"a cell put far from the cursor", [&] { m.put_cell(25, 80, '*', 0x1E); }, Want::Cells},
        {"a line scrolls up a region",
         [&] { m.view_print(2, 10), m.locate_cursor(10, 1), m.print_text("one", true); },
         Want::Cells},
        {"the whole screen scrolls", [&] { m.locate_cursor(25, 1), m.print_text("end", true); },
         Want::Cells},
        {"the screen cleared", [&] { m.cls_screen(0); }, Want::Cells},
        {"the region cleared in other colours, and by a form feed",
         [&] {
             m.view_print(3, 6), m.color_set(14, 1), m.cls_screen(2);
             m.view_print(20, 21), m.print_text("\x0c");
         },
         Want::Cells},
        {"a page written behind the shown one",
         [&] { m.screen_page(1, 0), m.print_text("hidden"), m.pcopy(0, 2); }, Want::Cells},
        {"the hidden page copied onto the shown one",
         [&] {
             m.screen_page(1, 0), m.locate_cursor(12, 5), m.print_text("copied");
             m.pcopy(1, 0), m.screen_page(0, 0), m.locate_cursor(5, 10);
         },
         Want::Cells},
        {"another page shown", [&] { m.screen_page(-1, 2); }, Want::Full},
        {"one page left while page 3 is shown",
         [&] { m.screen_page(3, 3), take(), m.set_page_count(1); }, Want::Full},
        {"a palette entry", [&] { m.palette_set(4, 36); }, Want::Full},
        {"a palette entry set to what it is", [&] { m.palette_set(4, m.palette_value(4)); },
         Want::None},
        {"the palette reset", [&] { m.palette_set(0, 1), take(), m.palette_reset(); }, Want::Full},
        {"40 columns", [&] { m.width_set(40); }, Want::Full},
        {"text in 40 columns", [&] { m.width_set(40), take(), m.print_text("forty", true); },
         Want::Cells},
        {"the cursor moves", [&] { m.locate_cursor(20, 1); }, Want::Cells},
        {"the cursor hidden, moved and shown again",
         [&] { m.cursor_visible(false), m.locate_cursor(20, 1), m.cursor_visible(true); },
         Want::Cells},
        {"a hidden cursor moves", [&] { m.cursor_visible(false), take(), m.locate_cursor(20, 1); },
         Want::None},
        {"the cursor's shape", [&] { m.cursor_shape(0, 15); }, Want::Cells},
        {"a pixel screen shown, written and cleared",
         [&] {
             con::screen_mode(con::new_image(320, 200));
             con::print_text("on the surface"), con::cls_screen();
         },
         Want::None},
        {"the text model written while a pixel screen is shown",
         [&] {
             con::screen_mode(con::kColour16Screen);
             m.locate_cursor(7, 7), m.print_text("under"), m.locate_cursor(5, 10);
             con::screen_mode(con::kTextScreen);
         },
         Want::Cells},
        // The model does not compare what a reset clears: all of it is drawn again.
        {"the model reset", [&] { m.reset(); }, Want::Full, false},
    };
    // Errors are not cleared between cases, so TearDown reports an error raised in any case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case resets and calls SetUp again, which re-arms the handler and takes a fresh
        // baseline with the labelled rows.
        con::reset_all_state();
        SetUp();
        c.writes();
        // Copied before take() replaces taken, so the comparison runs from what the window last
        // drew to what is now there.
        const con::ScreenSnapshot drawn = taken;  // at the last take, as the window drew it
        const con::Damage kept = take();
        const con::Damage found = con::damage_between(drawn, taken);
        // Exact cases must report the same spans the comparison finds. The others need only cover
        // them, as after a reset.
        if (c.exact) EXPECT_EQ(spans_of(kept), spans_of(found));
        else EXPECT_EQ(missed(kept, found), "");
        // Beyond the spans, whole-screen damage must match Want::Full, and the presence of any
        // damage must match Want::None.
        EXPECT_EQ(kept.full, c.want == Want::Full);
        EXPECT_EQ(kept.any(), c.want != Want::None);
    }
}

TEST_F(ModelDamage, ATakeAfterAnyRunOfWritesMissesNothingThatChanged) {
    // Random writes of every kind, taken after runs of one to six: the damage kept must
    // take in every cell the comparison finds, and be full whenever the comparison is.
    std::mt19937 random(20261215);
    // uniform_int_distribution includes both ends, so pick(1, 6) can return 1 or 6.
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    auto some_text = [&] {
        static const std::string bytes = "abcXYZ 019\x09\x0a\x0b\x0c\x0d\x1c\x1d\x1e\x1f";
        // Between 0 and 30 bytes, each drawn from letters, digits, a blank and the control bytes
        // tested above.
        std::string t(static_cast<size_t>(pick(0, 30)), ' ');
        for (char& ch : t) ch = bytes[static_cast<size_t>(pick(0, bytes.size() - 1))];
        return t;
    };
    // Arguments are drawn from the ranges the earlier tests accept. Columns come from m.columns(),
    // so cursor and cell positions follow a 40-column width; width_set gives 40 about one time in
    // eight.
    const std::vector<std::function<void()>> writes = {
        [&] { m.print_text(some_text(), pick(0, 1)); },
        [&] { m.print_raw(some_text(), pick(0, 1)); },
        [&] { m.locate_cursor(pick(1, con::kRows), pick(1, m.columns())); },
        [&] {
            m.put_cell(pick(1, con::kRows), pick(1, m.columns()),
                       static_cast<uint8_t>(pick(0, 255)), static_cast<uint8_t>(pick(0, 255)));
        },
        [&] { m.cls_screen(pick(0, 2)); },
        [&] {
            // The bottom is drawn from top to 25, so the region's top never lies below its bottom.
            const int top = pick(1, con::kRows);
            m.view_print(top, pick(top, con::kRows));
        },
        [&] { m.view_print(); },
        [&] { m.color_set(pick(0, 31), pick(0, 7)); },
        [&] { m.screen_page(pick(0, 3), pick(0, 3)); },
        [&] { m.screen_page(pick(0, 3), 0); },
        [&] { m.pcopy(pick(0, 3), pick(0, 3)); },
        [&] { m.palette_set(pick(0, 15), pick(0, 63)); },
        [&] { m.width_set(pick(0, 7) == 0 ? 40 : 80); },
        [&] { m.cursor_visible(pick(0, 3) != 0); },
        [&] { m.cursor_shape(pick(0, 15), pick(0, 15)); },
    };
    // ASSERT stops the loop at the first miss and reports its run number.
    for (int run = 0; run < 3000; ++run) {
        // The baseline is the snapshot from the last take, before this run's one to six writes.
        const con::ScreenSnapshot before = taken;
        for (int n = pick(1, 6); n > 0; --n)
            writes[static_cast<size_t>(pick(0, writes.size() - 1))]();
        const con::Damage kept = take();
        // Only coverage is checked: the kept damage may be larger than what the comparison finds,
        // but it must contain all of it.
        ASSERT_EQ(missed(kept, con::damage_between(before, taken)), "") << "run " << run;
    }
}

}  // namespace
