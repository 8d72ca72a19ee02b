// The order store open for a run of steps: what the store's own steps, the start-up and the
// import pass share. The file is file::OrderStore.
#pragma once

#include <string>

#include "kitchen/state.h"

namespace kitchen {

// Opens / closes OrderStoreName() as file::OrderStore (40-byte records, created when
// missing). Failures go to the armed handler.
bool OpenStoreFile();
void CloseStoreFile();
// Records 3-205 of a slot as the import files `lines` (203 x 40 bytes).
std::string FiledSlotText(const PrintLines& lines);
// On the open store: the slot's text records in one write, then its header. False when a
// write failed (the header is then not written).
bool WriteFiledOrder(int slot, const PrintLines& lines);
// Bytes 1-35 of the first heading line of `slot` in the open store.
std::string FirstHeadingLine(int slot);
// Puts what was written to file `number` on the disk.
bool SyncFile(int number);

}  // namespace kitchen
