// lookup's forms of the shared routines.
#pragma once

#include "common/profile.h"
#include "common/stocktable.h"

namespace lookup {

// Sets common::profile() and the stock options to the station's forms: every option its
// routines read is set here, none is left to a default.
void SetLookupProfile();

// The station's forms of the shared routines: only where they differ from Profile{}.
common::Profile LookupProfile();

// How the station uses the stock table (set at start-up beside the Profile): all 19 fields
// bound to the record buffer, zero bytes after the index, no limit of its own on the slots.
common::StockOptions LookupStockOptions();

}  // namespace lookup
