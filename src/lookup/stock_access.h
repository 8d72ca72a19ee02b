// The station's stock set-up: the register's stock table and index, read-only.
#pragma once

#include <functional>
#include <string_view>

namespace lookup {

// Whether a table or index that cannot be read is reported: the console's error box with
// the error of the step that failed (which runs quietly), once.
enum class Report { No, Yes };

// The slots searched: the table's slots (header size code x 1000 - 10000) capped by the
// store file's capacity (StoreCapacity of `capacity_code`). Loads StockIndexText: the
// first N bytes of the index (zero bytes past its end) and 20 zero bytes; empty when
// N + 20 is below 1. Files 1 and 2 are closed on return; nothing is created or locked.
// A table or index that is missing reads as one of no bytes; one that cannot be read
// leaves LookupIndexRead() false, and with Report::Yes the error box says so.
int LoadLookupIndex(int capacity_code, Report report = Report::No);
// Whether the last LoadLookupIndex read the table's header and the index: until it has,
// a search could only find nothing.
bool LookupIndexRead();

// Opens the stock table as file 2 (read-only, not created) and reads its header; false
// when it could not be opened or its header read (with Report::Yes the error box said so),
// and then no record of it is read.
bool OpenLookupStockTable(Report report = Report::No);
// Reads item slot `slot` (record slot + 1) into file 2's buffer; false when it failed.
bool ReadStockSlot(int slot);
// Hands slots 1 to `last` of the open table to `visit` in order, with their 120 bytes, until
// it returns false. The table is read in large blocks, through a file number of its own, so
// a scan over every slot costs few reads; file 2's buffer is left alone. False when the
// table could not be read.
bool ScanStockSlots(int last, const std::function<bool(int slot, std::string_view record)>& visit);
void CloseLookupStockTable();

}  // namespace lookup
