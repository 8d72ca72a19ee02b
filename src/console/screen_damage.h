// The damage between two snapshots of the model, found by comparing them. The window draws
// from the damage the model keeps as it is written (Screen::take_snapshot()); the tests
// hold the two against each other.
#pragma once

#include "console/screen.h"

namespace con {

// What changed between the model a frame shows (`drawn`) and the model now: the cells
// that differ, the cells the cursor left and entered (or changed its shape or visibility
// on), everything when the width, the page shown or the palette changed.
Damage damage_between(const ScreenSnapshot& drawn, const ScreenSnapshot& now);

}  // namespace con
