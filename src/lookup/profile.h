// lookup's forms of the shared routines.
#pragma once

#include "common/profile.h"
#include "common/stocktable.h"

namespace lookup {

// The station's Profile: only where its routines differ from Profile{}; every option not
// named here keeps the shared routines' form.
common::Profile LookupProfile();

// How the station uses the stock table, set at start-up beside the Profile: all 19 fields
// bound to the record buffer, zero bytes after the index, no limit of its own on the slots.
common::StockOptions LookupStockOptions();

}  // namespace lookup
