// Print-only mode: every order for this kitchen is printed as it comes, nothing is shown.
#pragma once

namespace kitchen {

// Draws its screen, then probes for the transfer file every 2 seconds and prints the
// orders of each file it finds, until [ESC] (taken one key per probe) leaves ErrorFlag
// kQuitRequested.
void PrintOnlyLoop();

// When the station still owes the transfer file something (its aside file, a file taken in
// part by its name), one more take finishes it and prints its orders now, as the last pass
// of a station that ends or restarts from its quit menu (FinishWaitingTake, order_import.h).
void PrintWaitingTail();

}  // namespace kitchen
