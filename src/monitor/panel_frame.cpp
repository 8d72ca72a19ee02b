/*
 * Draws the panels' double-line frame from box characters and writes each panel's register letter
 * into its top border. The frame is built in layers: vertical lines on every row, then horizontal
 * lines over rows 1, 13 and 25, then the corners and junctions where they cross. The letters are
 * read under the silent error handler.
 */
#include "monitor/panel_frame.h"

#include <string>

#include "common/screen_text.h"
#include "common/shared.h"
#include "console/screen.h"
#include "monitor/register_reads.h"
#include "monitor/state.h"

namespace monitor {

namespace {

// Columns of the four vertical lines and rows of the three horizontal ones; the row and junction
// drawing both use them.
constexpr int kLineColumns[] = {2, 27, 53, 79};
constexpr int kLineRows[] = {1, 13, 25};

std::string ch(int code) { return std::string(1, static_cast<char>(code)); }

void put(int row, int column, const std::string& text) {
    con::locate_cursor(row, column);
    con::print_raw(text);
}

// Row `row` from column 2: the four vertical lines with blanks between.
void draw_row(int row) {
    std::string line = ch(186) + std::string(24, ' ') + ch(186) + std::string(25, ' ') + ch(186) +
                       std::string(25, ' ') + ch(186);
    put(row, 2, line);
}

void draw_junctions(int row, int left, int middle, int right) {
    put(row, kLineColumns[0], ch(left));
    put(row, kLineColumns[1], ch(middle));
    put(row, kLineColumns[2], ch(middle));
    put(row, kLineColumns[3], ch(right));
}

std::string legend() {
    return "[" + ch(24) + "] [" + ch(25) + "] [UP] [DOWN] [HOME] [END] [TAB]=Switch [ESC]";
}

}  // namespace

void DrawPanelFrame() {
    for (int row = 1; row <= 25; ++row) draw_row(row);
    // Each horizontal line runs 78 characters from column 2 to 79 and covers the vertical lines on
    // its row until the junctions are put back.
    for (int row : kLineRows) put(row, 2, std::string(78, static_cast<char>(205)));
    draw_junctions(1, 201, 203, 187);
    draw_junctions(13, 204, 206, 185);
    draw_junctions(25, 200, 202, 188);
    // The legend overwrites part of the bottom line, starting at column 17.
    put(25, 17, legend());
}

void DrawPanelLetters() {
    State& s = state();
    common::Shared& sh = common::shared();
    s.DataFileName = common::TrimBlanks(s.DataFileName);
    for (int p = 1; p <= kPanels; ++p) s.WindowPaths[p] = common::TrimBlanks(s.WindowPaths[p]);
    sh.ErrorFlag = 0;
    common::arm_silent_handler();
    const auto letters = ReadPanelLetters();
    for (int p = 1; p <= kPanels; ++p) {
        // A panel with no letter read keeps its plain border.
        if (!letters[p]) continue;
        // Panels 1-3 go on row 1 and panels 4-6 on row 13, at columns 24, 50 and 76. Panel 5, for
        // example, gives row 13, column 50.
        const int row = 12 * ((p - 1) / 3) + 1;
        const int column = 26 * ((p - 1) % 3) + 24;
        put(row, column, "[" + ch(*letters[p]) + "]");
    }
}

}  // namespace monitor
