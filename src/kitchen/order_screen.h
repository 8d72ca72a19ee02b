// The kitchen order screen: the ACTIVE order of the current slot beside the NEXT one, the
// strip of the 160 slots' states on rows 1-2, a line cursor in the active order. Its
// drawing is in order_panes.h, the actions on the active order in order_actions.h.
#pragma once

namespace kitchen {

// Runs until ESC, or until ErrorFlag is kQuitRequested after the import at entry or after a
// key wait.
void OrderScreen();

}  // namespace kitchen
