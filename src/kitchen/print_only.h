// Print-only mode: every order for this kitchen is printed as it comes, nothing is shown.
#pragma once

namespace kitchen {

// Draws its screen, then probes for the transfer file every 2 seconds and prints the
// orders of each file it finds, until [ESC] (taken one key per probe) leaves ErrorFlag
// kQuitRequested.
void PrintOnlyLoop();

}  // namespace kitchen
