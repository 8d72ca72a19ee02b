// The order store at start-up: created or built again when short, SlotStates loaded, and
// held for this station for the whole run.
#pragma once

#include "console/files.h"

namespace kitchen {

// Opens (creates) the store, builds it when it is shorter than 5000 bytes and loads
// SlotStates 1-160 from the slot headers and SlotHeadingBlank from their first heading
// lines. The store is built whole under a temporary name and renamed into place, then held
// as HoldOrderStore does (another station holding the new file first: the program starts
// again, which says so).
void OpenOrderStore();
// Holds the store of the current DataFileName for this process for the whole run (a lock
// on its own descriptor, released by the program reset), so that no second station files
// into it. Can be called again; moves to the new name when DataFileName changed. false:
// another process holds it. Create::Yes makes a missing store; with NoCreate it is left
// missing and nothing is held (the name may not have been checked yet).
bool HoldOrderStore(con::Create create = con::Create::Yes);

}  // namespace kitchen
