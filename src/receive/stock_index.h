// Finding and loading the chosen store's stock index (store name + ".IDX"): in the data
// folder when DataPath is set, otherwise on DataDrive. File number 1 holds the index while
// it is open.
#pragma once

#include <string>

namespace receive {

inline constexpr int kIndexFile = 1;

// Tests silently whether the index exists (ErrorFlag is cleared first and is 1 after when
// it does not). When it does, file 1 is left open on it as a record file of 1-byte records
// (under the disk-error handler; a missing file is never created) and `byte_text` holds the
// record's one byte (a zero byte before the first read; each get_record of file 1 shows the
// next byte in con::record_buffer(1)). When it does not, file 1 is closed and `byte_text`
// is left unchanged. Returns whether file 1 is open on the index.
bool OpenIndexFile(std::string& byte_text);

// Loads the index into `index_text` (callers pass StockIndexText) when that is empty:
// StockSlots index bytes, read at once, then 20 spaces; nothing happens when it already
// holds anything. Hides the cursor; file 1 is closed afterwards. Callers call it only after
// OpenIndexFile found the index.
void LoadIndex(std::string& index_text);

}  // namespace receive
