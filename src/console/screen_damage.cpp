// Damage and damage_between (screen.h, screen_damage.h).
#include "console/screen_damage.h"

#include <algorithm>

namespace con {

namespace {

// The cursor counts as unchanged only when all five drawn properties match: visibility, row,
// column and both scan lines. The page, width and palette are compared separately in
// damage_between.
bool same_cursor(const ScreenSnapshot& a, const ScreenSnapshot& b) {
    return a.cursor_visible == b.cursor_visible && a.cursor_row == b.cursor_row &&
           a.cursor_col == b.cursor_col && a.cursor_start == b.cursor_start &&
           a.cursor_stop == b.cursor_stop;
}

// A hidden cursor covers no cell, so only a visible one adds its single cell.
void add_cursor(Damage& d, const ScreenSnapshot& s) {
    if (s.cursor_visible) d.add_cells(s.cursor_row, s.cursor_col, s.cursor_col);
}

}  // namespace

void Damage::add_row(int row) { add_cells(row, 1, kMaxColumns); }

// Column bounds are clamped to 1..80 before the check. For example, add_cells(3, 0, 90) damages
// columns 1..80 of row 3, while a row off the screen or an empty range adds nothing.
void Damage::add_cells(int row, int first, int last) {
    first = std::max(first, 1), last = std::min(last, kMaxColumns);
    if (row < 1 || row > kRows || first > last) return;
    std::pair<int, int>& s = spans[row - 1];
    // A first column of 0 marks an untouched row. Otherwise the span grows to cover old and new
    // columns, so {5, 9} plus 2..3 becomes {2, 9} and the cells in between are drawn again too.
    s = s.first ? std::pair{std::min(s.first, first), std::max(s.second, last)}
                : std::pair{first, last};
}

std::pair<int, int> Damage::span(int row) const {
    if (row < 1 || row > kRows) return {0, 0};
    // When full is set, every row reports all 80 columns, whatever its own span holds.
    return full ? std::pair{1, kMaxColumns} : spans[row - 1];
}

bool Damage::any() const {
    return full || std::any_of(spans.begin(), spans.end(), [](const auto& s) { return s.first; });
}

// Merging goes through add_cells, so each row's span widens to cover both sides rather than being
// replaced.
Damage& Damage::operator|=(const Damage& other) {
    for (int r = 1; r <= kRows; ++r)
        if (other.spans[r - 1].first)
            add_cells(r, other.spans[r - 1].first, other.spans[r - 1].second);
    full = full || other.full;
    return *this;
}

Damage damage_between(const ScreenSnapshot& drawn, const ScreenSnapshot& now) {
    Damage d;
    // Each of these changes alters how every cell looks, so the cell-by-cell comparison is
    // skipped.
    if (drawn.columns != now.columns || drawn.visual_page != now.visual_page ||
        drawn.palette_rgb != now.palette_rgb) {
        d.full = true;
        return d;
    }
    for (int r = 1; r <= kRows; ++r) {
        const auto& was = drawn.page.cells[r - 1];
        const auto& is = now.page.cells[r - 1];
        int first = 0, last = 0;
        // Keeps the first and last differing column (1-based). Differences at columns 3 and 70
        // give the single span 3..70.
        for (int c = 0; c < kMaxColumns; ++c)
            if (!(was[c] == is[c])) {
                if (!first) first = c + 1;
                last = c + 1;
            }
        if (first) d.add_cells(r, first, last);
    }
    // Damaging both the old and the new cursor cell erases the cursor where it was and draws it
    // where it is.
    if (!same_cursor(drawn, now)) {
        add_cursor(d, drawn);
        add_cursor(d, now);
    }
    return d;
}

}  // namespace con
