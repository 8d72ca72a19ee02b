// The order screen: its keys at their bounds, the panes, the strip, the refresh after an
// import and a damaged view in the store.
#include <gtest/gtest.h>

#include <string>

#include "kitchen/order_panes.h"
#include "screen_fixture.h"

namespace kitchen_test {
namespace {

using kitchen::state;

// Builds a key script by joining `n` copies of `key`. For example, `Repeat("{DOWN}", 19)` gives
// nineteen downs, and `n` of zero or less gives an empty script.
std::string Repeat(const std::string& key, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += key;
    return out;
}

// One case for slot 1's text pane: how many lines hold text, the stored top and cursor before the
// keys, and the top and cursor expected afterwards.
struct LineKeyCase {
    const char* name;
    int lines, top, cursor;
    std::string keys;
    int want_top, want_cursor;
};

TEST_F(ScreenTest, LineKeysKeepTheCursorInThePane) {
    const LineKeyCase cases[] = {
        {"up at line 1", 40, 1, 1, "{UP}", 1, 1},
        {"nineteen downs", 40, 1, 1, Repeat("{DOWN}", 19), 2, 20},
        {"down at line 200", 40, 182, 200, "{DOWN}", 182, 200},
        {"up above the pane", 40, 10, 10, "{UP}", 9, 9},
        {"page down near the end", 40, 172, 190, "{PGDN}", 182, 200},
        {"page up near the start", 40, 1, 10, "{PGUP}", 1, 1},
        {"home", 40, 40, 50, "{HOME}", 1, 1},
        {"end of 40 lines", 40, 1, 1, "{END}", 22, 40},
        {"end of 12 lines from top 5", 12, 5, 5, "{END}", 1, 12},
        {"end of an order without text", 0, 3, 4, "{END}", 3, 4},
    };
    // Each case starts from a fresh store so that no earlier view carries over. It checks both the
    // view written back to the store and the screen's own cursor.
    for (const LineKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_store();
        put_lines(1, c.lines, c.top, c.cursor);
        ASSERT_EQ(show(c.keys), 0);
        EXPECT_EQ(stored_view(1), std::make_pair(c.want_top, c.want_cursor));
        EXPECT_EQ(view().CursorLine, c.want_cursor);
    }
}

// One case for the slot strip: which slots hold an order, the keys, and the slot expected to be
// current afterwards.
struct SlotKeyCase {
    const char* name;
    int highest_used;  // slots 1..highest_used in use (0: none)
    std::string keys;
    int want_slot;
};

// The current slot is the left one of a shown pair. RIGHT stops at 159, so the last pair is 159
// and 160. CTRL+END with slot 37 highest gives 36, so that pair ends on the highest used slot;
// with no order or only slot 1 it stays at 1.
TEST_F(ScreenTest, SlotKeysStopAtTheEnds) {
    const SlotKeyCase cases[] = {
        {"left at slot 1", 3, "{LEFT}", 1},
        {"right to the last pair", 3, Repeat("{RIGHT}", 159), 159},
        {"ctrl+end, no order", 0, "{CTRL+END}", 1},
        {"ctrl+end, slot 1 only", 1, "{CTRL+END}", 1},
        {"ctrl+end, slot 37 highest", 37, "{CTRL+END}", 36},
        {"ctrl+home", 37, "{RIGHT}{RIGHT}{CTRL+HOME}", 1},
    };
    for (const SlotKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_store();
        if (c.highest_used > 0) put_slots(1, c.highest_used, 1, "ORDER");
        ASSERT_EQ(show(c.keys), 0);
        EXPECT_EQ(view().CurrentSlot, c.want_slot);
        // Each slot has one cell in the strip at row (s-1)/80+1, column (s-1)%80+1. For example,
        // slot 159 is row 2, column 79. Both slots of the current pair must show `*`.
        for (int s = c.want_slot; s <= c.want_slot + 1; ++s)
            EXPECT_EQ(h().ch((s - 1) / 80 + 1, (s - 1) % 80 + 1), '*') << s;
    }
}

// Left pane: slot 1, 60 lines, top 48, cursor 50. Right pane: slot 2, 3 lines. Text starts at
// column 8 on the left and column 42 on the right, first line on row 6. Columns 41 and 75 carry
// each pane's top thumb, and column 7 carries the left cursor's thumb.
TEST_F(ScreenTest, PanesShowBothOrdersAndTheirThumbs) {
    put_lines(1, 60, 48, 50);
    put_lines(2, 3);
    ASSERT_EQ(show(""), 0);
    EXPECT_EQ(h().row_bytes(3).substr(7, 8), "TRANS 1 ");
    EXPECT_EQ(h().row_bytes(3).substr(41, 8), "TRANS 2 ");
    EXPECT_EQ(h().row_bytes(6).substr(7, 7), "LINE 48");
    EXPECT_EQ(h().row_bytes(6).substr(41, 6), "LINE 1");
    EXPECT_EQ(h().row_bytes(5).substr(0, 5), "[  1]");
    EXPECT_EQ(h().row_bytes(5).substr(75, 5), "[  2]");
    EXPECT_EQ(h().row_bytes(21).substr(0, 5), "[ 50]");
    for (int row = 3; row <= 24; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(h().ch(row, 41), row >= 8 && row <= 11 ? 219 : 186);  // top 48
        EXPECT_EQ(h().ch(row, 75), row >= 3 && row <= 6 ? 219 : 186);   // top 1
        EXPECT_EQ(h().ch(row, 7), row == 8 ? 219 : 186);                // cursor 50
    }
    // A to-do line in 15 on 5, an empty one in 15 on 1.
    EXPECT_EQ(h().attr(6, 8), 0x5F);
    EXPECT_EQ(h().attr(6, 42), 0x5F);
    EXPECT_EQ(h().attr(9, 42), 0x1F);
}

TEST_F(ScreenTest, ADamagedViewIsBroughtIntoRange) {
    // Top 255 and cursor 0 as stored: shown as top 182, cursor 1, written back so.
    put_lines(1, 5, 255, 0);
    ASSERT_EQ(show(""), 0);
    EXPECT_EQ(stored_view(1), std::make_pair(182, 1));
    for (int row = 1; row <= 25; ++row) EXPECT_NE(h().ch(row, 7), 219) << row;
    EXPECT_EQ(h().ch(21, 41), 219);
    EXPECT_EQ(common::shared().ErrorFlag, 1);  // the marker fell off the screen
}

TEST_F(ScreenTest, NoMarkerForACursorBelowTheFirstPane) {
    put_lines(1, 30, 1, 25);
    ASSERT_EQ(show(""), 0);
    for (int row = 3; row <= 24; ++row) EXPECT_EQ(h().ch(row, 7), 186) << row;
}

// The hook runs on the first scripted key, the WAIT. It files slot 2 and raises RefreshFlag, so
// the screen must reload, clear the flag and keep slot 1 current.
TEST_F(ScreenTest, ARefreshReloadsTheOrdersWithoutAKeyAction) {
    put_lines(1, 2);
    h().on_key([&](size_t index) {
        if (index != 0) return;
        put_lines(2, 4);
        state().RefreshFlag = 1;
    });
    ASSERT_EQ(show("{WAIT 1}"), 0);
    EXPECT_EQ(h().row_bytes(3).substr(41, 8), "TRANS 2 ");
    EXPECT_EQ(h().row_bytes(9).substr(41, 6), "LINE 4");
    EXPECT_EQ(h().attr(1, 2), 0x3F);  // slot 2 open
    EXPECT_EQ(state().RefreshFlag, 0);
    EXPECT_EQ(view().CurrentSlot, 1);
}

TEST_F(ScreenTest, BlackAndWhiteCells) {
    common::shared().ColorMode = 0;
    // Status character `1` marks a to-do line and `2` a done one.
    put_order(1, 1, {{"TO DO", '1'}, {"DONE", '2'}});
    put_slot(2, 2, "ORDER");
    put_slot(3, 1, "ORDER");
    ASSERT_EQ(show(""), 0);
    EXPECT_EQ(h().attr(6, 8), 0x70);  // to do: 0 on MonoForeground (grey)
    EXPECT_EQ(h().attr(7, 8), 0x0F);  // done: MonoForeground on 0
    EXPECT_EQ(h().attr(1, 3), 0x70);  // open slot: black on grey
    EXPECT_EQ(h().attr(1, 2), 0xF0);  // done slot: blinking black on grey
    EXPECT_EQ(h().attr(1, 4), 0x0F);  // empty slot
}

// "[TAB]=Print" starts at index 57 of row 25 and is 11 characters long. With receipts off, those
// cells stay blank.
TEST_F(ScreenTest, TheLegendHidesPrintWhenReceiptsAreOff) {
    ASSERT_EQ(show(""), 0);
    EXPECT_EQ(h().row_bytes(25).substr(57, 11), std::string(11, ' '));
    fresh_store();
    state().KitchenOptions[kitchen::opt::PrintReceipts] = 1;
    ASSERT_EQ(show(""), 0);
    EXPECT_EQ(h().row(25),
              "[ARROWS][UP][DOWN][HOME][END] [SPACE]=Mark [DELETE]=Kill [TAB]=Print [ESC]=Quit ");
}

}  // namespace
}  // namespace kitchen_test
