// Which cells of the frame need drawing again. The window renders and uploads only those:
// a key typed into a field redraws a cell or two, a blinking cursor one cell, a register's
// panel its own columns, and only a change of width, of the page shown or of the palette
// redraws the whole frame.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "console/screen.h"
#include "console/render.h"

namespace con::window {

struct Damage {
    // Columns first..last (1-based) of each row; {0, 0} where nothing of the row changed.
    std::array<std::pair<int, int>, kRows> spans{};
    bool full = false;  // every cell

    void add_row(int row);  // 1-based; rows off the screen are ignored
    void add_cells(int row, int first, int last);
    // The columns of `row` to draw again ({0, 0}: none).
    std::pair<int, int> span(int row) const;
    bool any() const;
    Damage& operator|=(const Damage& other);
};

// What changed between the model the frame shows (`drawn`) and the model now: the cells
// that differ, the cells the cursor left and entered (or changed its shape or visibility
// on), everything when the width, the page shown or the palette changed.
Damage damage_between(const ScreenSnapshot& drawn, const ScreenSnapshot& now);

// What a blink edge from `before` to `after` changes on `s`: the rows with a blinking
// cell when the text turned, the cursor's cell when the cursor turned.
Damage blink_damage(const ScreenSnapshot& s, BlinkPhase before, BlinkPhase after);

// Cells top..bottom (rows) by left..right (columns), 1-based, both included.
struct CellRect {
    int top, bottom, left, right;
    bool operator==(const CellRect&) const = default;
};

// The damage as rectangles, top to bottom: adjacent damaged rows go into one rectangle
// unless it would take in more than a row's worth of cells that did not change; all of the
// screen when the damage is full.
std::vector<CellRect> damaged_rects(const Damage& d);

}  // namespace con::window
