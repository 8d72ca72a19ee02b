// The small DISK ERROR notice used when the console has no further screen pages.
#pragma once

namespace common {

// Saves the 7 x 20 cells at rows 9-15, columns 30-49, shows the notice, sounds the error
// sound, waits for one key (GetKeyPolling, no clock) and writes the saved cells back. On
// return `code` holds that key's KeyCode; the cursor is back where it was and the colours
// are those of the cell that was under it.
void ErrorPopup(int& code);

}  // namespace common
