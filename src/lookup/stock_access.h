// The station's stock set-up: the register's stock table and index, read-only.
#pragma once

namespace lookup {

// The slots searched: the table's slots (header size code x 1000 - 10000) capped by the
// store file's capacity (StoreCapacity of `capacity_code`). Loads StockIndexText: the
// first N bytes of the index (zero bytes past its end) and 20 zero bytes; empty when
// N + 20 is below 1. Files 1 and 2 are closed on return; nothing is created or locked.
int LoadLookupIndex(int capacity_code);

// Opens the stock table as file 2 (read-only, not created); false when it could not be
// opened, and then no record of it is read.
bool OpenLookupStockTable();
// Reads item slot `slot` (record slot + 1) into file 2's buffer; false when it failed.
bool ReadStockSlot(int slot);
void CloseLookupStockTable();

}  // namespace lookup
