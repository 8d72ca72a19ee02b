// The frame of the six panels (rows 1-25, columns 2-79) with its key legend, and the
// register letter of each panel in the right-hand end of its top line.
#pragma once

namespace monitor {

// Draws the frame and the legend in the current colours, nothing scrolling.
void DrawPanelFrame();

// Reads the register letter of each panel (under the silent error handler, which it leaves
// armed for the monitor screen's first poll) and draws "[", the letter, "]" where one could
// be read. DataFileName and WindowPaths(1-6) are trimmed first, in place.
void DrawPanelLetters();

}  // namespace monitor
