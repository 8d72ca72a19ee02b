// Which rows of the frame need drawing again. The window renders and uploads only those:
// a key typed into a field redraws one row, a blinking cursor one row, and only a change
// of width, of the page shown or of the palette redraws the whole frame.
#pragma once

#include <bitset>
#include <utility>
#include <vector>

#include "console/screen.h"
#include "console/window/render.h"

namespace con::window {

struct Damage {
    std::bitset<kRows> rows;  // bit r - 1 for row r
    bool full = false;        // every row

    void add_row(int row);  // 1-based; rows off the screen are ignored
    bool has(int row) const { return full || (row >= 1 && row <= kRows && rows.test(row - 1)); }
    bool any() const { return full || rows.any(); }
    Damage& operator|=(const Damage& other);
};

// What changed between the model the frame shows (`drawn`) and the model now: the rows
// whose cells differ, the rows the cursor left and entered (or changed its shape or
// visibility on), everything when the width, the page shown or the palette changed.
Damage damage_between(const ScreenSnapshot& drawn, const ScreenSnapshot& now);

// What a blink edge from `before` to `after` changes on `s`: the rows with a blinking
// cell when the text turned, the cursor's row when the cursor turned.
Damage blink_damage(const ScreenSnapshot& s, BlinkPhase before, BlinkPhase after);

// The damaged rows as runs of adjacent rows, first..last (1-based), top to bottom.
std::vector<std::pair<int, int>> damaged_runs(const Damage& d);

}  // namespace con::window
