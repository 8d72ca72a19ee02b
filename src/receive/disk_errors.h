// The disk-error dialog of receive.
#pragma once

namespace receive {

// Shows the DISK ERROR dialog and returns the choice 1-4; choices 3 (restart) and 4 (end)
// do not return.
int DiskErrorDialog();

}  // namespace receive
