// receive's options for the shared routines.
#pragma once

#include "common/profile.h"

namespace receive {

// The shared forms with receive's own texts (author line, revision text) and its main
// menu's rule: the menu comes back after ESC with no item highlighted. The welcome
// screen's title and introduction follow the mode (SetWelcomeMode).
common::Profile ReceiveProfile();

// The welcome screen of the mode in state(): the title of ModeWord ("Quandel" for
// "Receiving", "Tessmark" for "Inventory") and the introduction of InventoryMode.
void SetWelcomeMode(common::Profile& profile);

}  // namespace receive
