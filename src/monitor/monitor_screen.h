// The live view: the histories of the six panels in the panel frame, eleven lines each with
// a scroll bar, the active panel marked "ACTIVE". The registers are polled while it waits for
// a key; the panels whose register changed are redrawn.
#pragma once

namespace monitor {

// Runs until ESC (or F11). width and height: the panel's size in the frame (26 and 13).
void MonitorScreen(int width, int height);

}  // namespace monitor
