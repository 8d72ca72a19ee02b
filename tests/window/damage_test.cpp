// Which cells the window draws again after a change of the model or a blink edge.
#include "console/window/damage.h"
#include "console/screen_damage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using con::BlinkPhase;
using con::Damage;
using con::ScreenSnapshot;

// Rows 1..kRows whose span has a nonzero first column; a first column of 0 marks an undamaged row.
std::vector<int> rows_of(const Damage& d) {
    std::vector<int> rows;
    for (int r = 1; r <= con::kRows; ++r)
        if (d.span(r).first) rows.push_back(r);
    return rows;
}

// Row, first and last column of each damaged row.
using Spans = std::vector<std::tuple<int, int, int>>;
Spans spans_of(const Damage& d) {
    Spans spans;
    for (int r = 1; r <= con::kRows; ++r)
        if (d.span(r).first) spans.emplace_back(r, d.span(r).first, d.span(r).second);
    return spans;
}

// A screen with a field on row 5 and the cursor in it, as a program waits for a key.
class Damaged : public ::testing::Test {
protected:
    // Leaves "Vendor:" in columns 1-7 of row 2 and a visible cursor at row 5, column 10, the cell
    // most cases expect redrawn because the cursor left or changed there.
    void SetUp() override {
        s.locate_cursor(2, 1);
        s.print_text("Vendor:");
        s.locate_cursor(5, 10);
        s.cursor_visible(true);
    }
    // Damage comes from comparing the snapshots taken before and after the change, not from the
    // calls made.
    Damage after(const std::function<void()>& change) {
        const ScreenSnapshot before = s.snapshot();
        change();
        return con::damage_between(before, s.snapshot());
    }
    con::Screen s;
};

TEST_F(Damaged, OnlyTheCellsThatChangedAreDrawnAgain) {
    struct Case {
        const char* what;
        std::function<void()> change;
        Spans spans;
    };
    // Scroll case traced: with the region rows 2-4 and a line ended on row 4, row 2 takes row 3's
    // blanks (clearing Vendor's 7 columns), row 3 takes "line" (columns 1-4), row 4 stays blank
    // and only gains the cursor at column 1, and row 5 loses the cursor at column 10. Far-apart
    // cells on one row give a single span 3..70 rather than two.
    const std::vector<Case> cases = {
        {"nothing", [] {}, {}},
        {"a key typed into the field (the cursor moves on)",
         [&] { s.print_text("A"); },
         {{5, 10, 11}}},
        {"a cell on another row", [&] { s.put_cell(12, 40, '*', 0x1E); }, {{12, 40, 40}}},
        {"a word in the middle of a row",
         [&] { s.locate_cursor(2, 30), s.print_text("abc"), s.locate_cursor(5, 10); },
         {{2, 30, 32}}},
        {"cells far apart on one row",
         [&] { s.put_cell(7, 3, 'x', 0x07), s.put_cell(7, 70, 'y', 0x07); },
         {{7, 3, 70}}},
        {"the cursor moves down", [&] { s.locate_cursor(20, 1); }, {{5, 10, 10}, {20, 1, 1}}},
        {"the cursor along its row", [&] { s.locate_cursor(5, 30); }, {{5, 10, 30}}},
        {"the cursor hidden", [&] { s.cursor_visible(false); }, {{5, 10, 10}}},
        {"the cursor's shape", [&] { s.cursor_shape(0, 15); }, {{5, 10, 10}}},
        {"a hidden cursor moves",
         [&] { s.cursor_visible(false), s.locate_cursor(20, 1); },
         {{5, 10, 10}}},
        {"a page drawn behind the shown one",
         [&] { s.screen_page(1, 0), s.print_text("hidden"); },
         {{5, 10, 10}}},
        {"a line scrolls up the region",
         [&] { s.view_print(2, 4), s.locate_cursor(4, 1), s.print_text("line", true); },
         {{2, 1, 7}, {3, 1, 4}, {4, 1, 1}, {5, 10, 10}}},
    };
    // The cases share s, so each starts from a reset screen with SetUp run again; otherwise a
    // hidden cursor or a new page would carry into the next case.
    for (const Case& c : cases) {
        s.reset();
        SetUp();
        EXPECT_EQ(spans_of(after(c.change)), c.spans) << c.what;
    }
}

// Changing the width, the shown page or a palette entry sets full, and full damage reports a span
// on every one of the kRows rows.
TEST_F(Damaged, WidthPageAndPaletteRedrawEverything) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"40 columns", [&] { s.width_set(40); }},
        {"another page shown", [&] { s.screen_page(0, 1); }},
        {"a palette entry", [&] { s.palette_set(0, 1); }},
    };
    for (const auto& [what, change] : cases) {
        s.reset();
        SetUp();
        const Damage d = after(change);
        EXPECT_TRUE(d.full) << what;
        EXPECT_EQ(rows_of(d).size(), static_cast<size_t>(con::kRows)) << what;
    }
    // Runs on the state the last case left; rewriting an entry with its own value changes no
    // snapshot, so nothing is redrawn.
    EXPECT_FALSE(after([&] { s.palette_set(0, s.palette_value(0)); }).any()) << "the same colour";
}

TEST_F(Damaged, ABlinkEdgeRedrawsTheBlinkingRowsOrTheCursorsRow) {
    // Cells on rows 8 and 17 get attribute 0x8E; the cursor from SetUp sits on row 5. The
    // expectations show the first phase field driving these cells and the second the cursor, and a
    // change of both redraws all three rows.
    s.put_cell(8, 1, 'B', 0x8E);
    s.put_cell(17, 80, 'B', 0x8E);
    const ScreenSnapshot snap = s.snapshot();
    auto blink = [&](BlinkPhase from, BlinkPhase to) {
        return rows_of(con::window::blink_damage(snap, from, to));
    };
    EXPECT_EQ(blink({true, true}, {true, true}), std::vector<int>{});
    EXPECT_EQ(blink({true, true}, {false, true}), (std::vector<int>{8, 17}));
    EXPECT_EQ(blink({true, true}, {true, false}), std::vector<int>{5});
    EXPECT_EQ(blink({false, false}, {true, true}), (std::vector<int>{5, 8, 17}));
    // snap was taken while the cursor showed, so this check takes a fresh snapshot.
    s.cursor_visible(false);
    EXPECT_EQ(rows_of(con::window::blink_damage(s.snapshot(), {true, true}, {true, false})),
              std::vector<int>{})
        << "a hidden cursor does not blink";
}

TEST(DamagedRects, AdjacentRowsWhoseColumnsOverlapAreUploadedTogether) {
    using con::window::CellRect;
    Damage d;
    // Rows 0 and 26 lie outside 1..kRows and give no rectangle; whole rows 1-3 touch and merge,
    // while 7 and 25 stay alone.
    for (int r : {1, 2, 3, 7, 25, 0, 26}) d.add_row(r);
    EXPECT_EQ(con::window::damaged_rects(d),
              (std::vector<CellRect>{{1, 3, 1, 80}, {7, 7, 1, 80}, {25, 25, 1, 80}}));
    EXPECT_TRUE(con::window::damaged_rects(Damage{}).empty());

    // A panel's rows go together, the clock below it apart (it would take in 356 cells
    // that did not change); two rows of a list of different lengths go together.
    Damage panels;
    for (int r = 13; r <= 24; ++r) panels.add_cells(r, 28, 52);
    // Joining this to the panel would give rows 13-25 by columns 28-79, 676 cells, for 300 + 20
    // changed ones: 356 drawn for nothing.
    panels.add_cells(25, 60, 79);
    panels.add_cells(3, 1, 10);
    panels.add_cells(4, 5, 12);
    EXPECT_EQ(con::window::damaged_rects(panels),
              (std::vector<CellRect>{{3, 4, 1, 12}, {13, 24, 28, 52}, {25, 25, 60, 79}}));
    // full outweighs the spans: a single rectangle of the whole screen.
    panels.full = true;
    EXPECT_EQ(con::window::damaged_rects(panels), (std::vector<CellRect>{{1, con::kRows, 1, 80}}));
}

}  // namespace
