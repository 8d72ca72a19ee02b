#include "console/window/damage.h"

namespace con::window {

namespace {

bool same_cursor(const ScreenSnapshot& a, const ScreenSnapshot& b) {
    return a.cursor_visible == b.cursor_visible && a.cursor_row == b.cursor_row &&
           a.cursor_col == b.cursor_col && a.cursor_start == b.cursor_start &&
           a.cursor_stop == b.cursor_stop;
}

bool row_blinks(const ScreenSnapshot& s, int row) {
    const int cols = s.columns == 40 ? 40 : 80;
    for (int c = 0; c < cols; ++c)
        if (s.page.cells[row - 1][c].attr & 0x80) return true;
    return false;
}

}  // namespace

void Damage::add_row(int row) {
    if (row >= 1 && row <= kRows) rows.set(row - 1);
}

Damage& Damage::operator|=(const Damage& other) {
    rows |= other.rows;
    full = full || other.full;
    return *this;
}

Damage damage_between(const ScreenSnapshot& drawn, const ScreenSnapshot& now) {
    Damage d;
    if (drawn.columns != now.columns || drawn.visual_page != now.visual_page ||
        drawn.palette_rgb != now.palette_rgb) {
        d.full = true;
        return d;
    }
    for (int r = 1; r <= kRows; ++r)
        if (drawn.page.cells[r - 1] != now.page.cells[r - 1]) d.add_row(r);
    if (!same_cursor(drawn, now)) {
        if (drawn.cursor_visible) d.add_row(drawn.cursor_row);
        if (now.cursor_visible) d.add_row(now.cursor_row);
    }
    return d;
}

Damage blink_damage(const ScreenSnapshot& s, BlinkPhase before, BlinkPhase after) {
    Damage d;
    if (before.text_on != after.text_on)
        for (int r = 1; r <= kRows; ++r)
            if (row_blinks(s, r)) d.add_row(r);
    if (before.cursor_on != after.cursor_on && s.cursor_visible) d.add_row(s.cursor_row);
    return d;
}

std::vector<std::pair<int, int>> damaged_runs(const Damage& d) {
    std::vector<std::pair<int, int>> runs;
    for (int r = 1; r <= kRows; ++r) {
        if (!d.has(r)) continue;
        if (!runs.empty() && runs.back().second == r - 1) runs.back().second = r;
        else runs.emplace_back(r, r);
    }
    return runs;
}

}  // namespace con::window
