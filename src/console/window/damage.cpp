/*
 * Turns blink edges into Damage, and Damage into upload rectangles by growing each rectangle
 * downward while the rows stay adjacent.
 */
#include "console/window/damage.h"

#include <algorithm>

namespace con::window {

namespace {

bool row_blinks(const ScreenSnapshot& s, int row) {
    // Any width other than 40 is scanned as 80 columns; a row counts when any of those cells has
    // attribute bit 0x80 set.
    const int cols = s.columns == 40 ? 40 : 80;
    for (int c = 0; c < cols; ++c)
        if (s.page.cells[row - 1][c].attr & 0x80) return true;
    return false;
}


}  // namespace

Damage blink_damage(const ScreenSnapshot& s, BlinkPhase before, BlinkPhase after) {
    Damage d;
    if (before.text_on != after.text_on)
        for (int r = 1; r <= kRows; ++r)
            if (row_blinks(s, r)) d.add_row(r);
    if (before.cursor_on != after.cursor_on && s.cursor_visible)
        d.add_cells(s.cursor_row, s.cursor_col, s.cursor_col);
    return d;
}

std::vector<CellRect> damaged_rects(const Damage& d) {
    if (d.full) return {{1, kRows, 1, kMaxColumns}};
    std::vector<CellRect> rects;
    int damaged = 0;  // damaged cells in the last rectangle
    auto area = [](const CellRect& r) { return (r.bottom - r.top + 1) * (r.right - r.left + 1); };
    for (int r = 1; r <= kRows; ++r) {
        const auto [first, last] = d.spans[r - 1];
        // A first column of 0 marks a row with no damage, since columns count from 1.
        if (!first) continue;
        const int cells = last - first + 1;
        if (!rects.empty() && rects.back().bottom == r - 1) {
            const CellRect& b = rects.back();
            const CellRect joined{b.top, r, std::min(b.left, first), std::max(b.right, last)};
            // Example: a rectangle of row 3, columns 10-20 (11 damaged), and row 4, columns 30-40
            // (11): joined it is 2 x 31 = 62 cells, 40 of them undamaged, and it is kept when 40
            // is at most kMaxColumns.
            if (area(joined) - damaged - cells <= kMaxColumns) {
                rects.back() = joined;
                damaged += cells;
                continue;
            }
        }
        rects.push_back({r, r, first, last});
        damaged = cells;
    }
    return rects;
}

}  // namespace con::window
