// Framed and shadowed windows.
#pragma once

namespace common {

// Double-line frame with its top-left corner at (row, column); width and height count the
// frame's own columns and rows. Black-and-white look: blanks the inside first. Draws in the
// current colours, writes no line end, and resets the scroll region to the whole screen.
void DrawBoxFrame(int column, int row, int width, int height);

// Resets the scroll region, then in the colour look: a window filled in `background` with a
// dark shadow right of it and below it, then the frame DrawBoxFrame(column + 1, row,
// width - 2, height) in `foreground` (15 when 0); those colours stay set. Black-and-white
// look: only the frame, caller's colours.
void DrawShadowWindow(int column, int row, int width, int height, int background, int foreground);

// A filled panel with the same shadow, no frame, whatever the look; resets the scroll
// region first and leaves foreground 8 on `background` with the cursor at (row, column).
void DrawShadowPanel(int column, int row, int width, int height, int background);

}  // namespace common
