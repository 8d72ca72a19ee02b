// Disk errors in receive. Every operation that may fail runs under one of two handlers:
// the silent handler (common::arm_silent_handler: ErrorFlag = 1, the program goes on) or
// the disk-error handler (common::arm_disk_error_handler), which puts the DISK ERROR
// dialog in front of the user. Code that tests a failure itself calls DiskErrorDialog
// directly, with the same effect.
#pragma once

#include <string>
#include <vector>

namespace receive {

// The DISK ERROR dialog and what its choice does: ErrorFlag = the choice, the cursor made
// visible and, in the colour look, the colours 0 on 7. Choice 3 restarts receive in the
// mode it runs in and choice 4 ends it with the console's end prompt; neither returns.
// Returns 1 (the problem is fixed: a caller that loops tries again) or 2 (stop the disk
// access). The screen comes back as it was.
int DiskErrorDialog();

// DiskErrorDialog in two steps, for a caller with work to do before it ends or restarts
// the run: the dialog and what its choice does but that (ErrorFlag, cursor, colours),
// returning the choice 1-4; then the choice carried out (3 restarts, 4 ends, neither
// returns; 1 and 2 return at once).
int DiskErrorDialogChoice();
void CarryOutDiskErrorChoice(int choice);

// The dialog alone: shows it and returns the choice 1-4, nothing else. On a console with
// further screen pages it draws on page 2 over a copy of page 0 and takes the first of the
// keys 1-4 (typed-ahead keys count); without them it shows the small DISK ERROR notice and
// maps its key: "1" 1, "3" 3, "4" 4, every other key 2.
int DiskErrorChoice();

// Installs the disk-error handler of receive, so that common::arm_disk_error_handler()
// arms it: every failing step under it runs DiskErrorDialog.
void InstallDiskErrorHandler();

// The arguments that start receive again in the mode it runs in: {"INV"} in inventory
// mode, none in receiving mode.
std::vector<std::string> RestartArguments();

}  // namespace receive
