// Print-only mode: every order for this kitchen is printed as it comes, nothing is shown.
#pragma once

namespace kitchen {

// Draws its screen, then probes for the transfer file every 2 seconds and prints the
// orders of each file it finds, until [ESC] (taken one key per probe) leaves ErrorFlag
// kQuitRequested.
void PrintOnlyLoop();

// When a take left the rest of an order waiting in the transfer file (after a take-over),
// one more take prints it now, as the last pass of a station that ends or restarts from its
// quit menu (FinishWaitingTake, order_import.h).
void PrintWaitingTail();

}  // namespace kitchen
