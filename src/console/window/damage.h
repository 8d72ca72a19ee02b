// Which cells of the frame need drawing again. The window renders and uploads only those:
// a key typed into a field redraws a cell or two, a blinking cursor one cell, a register's
// panel its own columns, and only a change of width, of the page shown or of the palette
// redraws the whole frame. The screen model reports what its writes changed (Damage,
// screen.h); the blink edges and the upload's rectangles are the window's own.
#pragma once

#include <vector>

#include "console/screen.h"
#include "console/render.h"

namespace con::window {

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
