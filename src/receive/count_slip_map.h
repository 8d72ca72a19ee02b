// The count-slip map's cursor rule (the map and the slip load are steps, steps.h).
#pragma once

namespace receive {

// The slip the cursor moves to from `slip` on an arrow key code (Up 72, Down 80, Left 75,
// Right 77): Up and Down stay in their column and wrap between the top and bottom rows,
// Left and Right run through the numbers and wrap between 910 and 1. Other keys: `slip`.
int MoveSlipCursor(int slip, int key_code);

}  // namespace receive
