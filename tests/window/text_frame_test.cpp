// The window's text frame: after any change of the model or blink edge it shows what a
// rendering of the whole model shows, and it renders only the cells that changed.
#include "console/window/text_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using con::BlinkPhase;
using con::window::TextFrame;

// Both the cursor and the blinking text shown.
constexpr BlinkPhase kBothOn{true, true};
constexpr int kAny = -1;  // a step whose count of cells is not the point

// One change to the model, the blink phase to refresh with, and the number of cells that refresh
// must render.
struct Step {
    const char* what;
    std::function<void()> change;
    BlinkPhase phase;
    int cells;  // rendered by the refresh after the change
};

class TextFrameTest : public ::testing::Test {
protected:
    // Applies each step, refreshes the frame and compares it with the whole model rendered.
    void run(const std::vector<Step>& steps) {
        // cells_rendered is a running total, so the difference taken around each refresh is what
        // that step rendered.
        for (const Step& step : steps) {
            const uint64_t before = frame.cells_rendered();
            step.change();
            const bool any = frame.refresh(step.phase);
            const auto rendered = static_cast<int>(frame.cells_rendered() - before);
            if (step.cells != kAny) {
                EXPECT_EQ(rendered, step.cells) << step.what;
            }
            // refresh must report a change exactly when it rendered at least one cell.
            EXPECT_EQ(any, rendered > 0) << step.what;
            std::vector<uint8_t> whole;
            // The reference is a full render of the model's snapshot in the same phase. Any cell
            // the frame skipped wrongly shows up as a pixel difference.
            con::render_frame(s.snapshot(), con::console_glyphs(), step.phase, whole);
            ASSERT_TRUE(frame.pixels() == whole) << "the frame differs after " << step.what;
            frame.take_unsent();
        }
    }

    con::Screen s;
    // Declared after s, so the screen exists before the frame that refers to it is built.
    TextFrame frame{s, con::console_glyphs()};
};

// 2000 cells is the 80 by 25 screen and 1000 the 40-column one. "Vendor:" is 7 cells plus the
// cursor's cell, making 8. A blink edge redraws only the cursor's cell, except that the text's
// edge renders the whole 80-cell row that holds the blinking cell.
TEST_F(TextFrameTest, ShowsTheModelAfterEveryChangeAndRendersOnlyWhatChanged) {
    run({
        {"the first frame", [] {}, kBothOn, 2000},
        {"nothing", [] {}, kBothOn, 0},
        {"a field and its cursor",
         [&] { s.print_text("Vendor:"), s.locate_cursor(5, 10), s.cursor_visible(true); }, kBothOn,
         8},
        {"a key typed into the field: its cell and the cursor's next", [&] { s.print_text("A"); },
         kBothOn, 2},
        {"the cursor's blink edge", [] {}, {true, false}, 1},
        {"the cursor's next edge", [] {}, kBothOn, 1},
        {"a page drawn behind the shown one",
         [&] {
             // Writing to page 1 while page 0 is shown must render nothing. The cursor goes back
             // to the cell after the typed "A", so nothing visible moves.
             s.screen_page(1, 0), s.print_text("hidden"), s.screen_page(0, 0);
             s.locate_cursor(5, 11);
         },
         kBothOn, 0},
        {"a hidden cursor moves", [&] { s.cursor_visible(false), s.locate_cursor(20, 1); }, kBothOn,
         1},
        {"the cursor shown where it went", [&] { s.cursor_visible(true); }, kBothOn, 1},
        {"a blinking cell", [&] { s.put_cell(8, 1, 'B', 0x8E); }, kBothOn, 1},
        {"the text's blink edge: the row with the blinking cell", [] {}, {false, true}, 80},
        {"lines scroll up the region",
         [&] {
             // Prints three lines with line feeds into the region of rows 2 to 4, so they scroll
             // inside it, then restores the full view.
             s.view_print(2, 4), s.locate_cursor(4, 1);
             for (const char* line : {"one", "two", "three"}) s.print_text(line, true);
             s.view_print(), s.locate_cursor(20, 1);
         },
         {false, true},
         kAny},
        {"the scroll region cleared", [&] { s.view_print(2, 3), s.cls_screen(2); }, kBothOn, kAny},
        {"the screen cleared in other colours",
         [&] { s.view_print(), s.color_set(14, 1), s.cls_screen(); }, kBothOn, 2000},
        {"a palette entry", [&] { s.palette_set(1, 9); }, kBothOn, 2000},
        {"40 columns", [&] { s.width_set(40); }, kBothOn, 1000},
        {"text in 40 columns", [&] { s.locate_cursor(3, 35), s.print_text("wide text"); }, kBothOn,
         kAny},
        {"another page shown", [&] { s.screen_page(1, 1); }, kBothOn, 1000},
        {"that page written", [&] { s.locate_cursor(1, 1), s.print_text("page two"); }, kBothOn,
         kAny},
        {"the frame not shown while the model changes (a pixel screen), then shown again",
         [&] {
             // redraw_all forces a full render after the width change, so all 2000 cells are
             // rendered.
             s.width_set(80), s.print_text("back");
             frame.redraw_all();
         },
         kBothOn, 2000},
    });
}

}  // namespace
