// The order store open for a run of steps: what the store's own steps, the start-up and the
// import pass share. The file is file::OrderStore.
#pragma once

#include <string>
#include <vector>

#include "kitchen/state.h"

namespace kitchen {

// Opens / closes OrderStoreName() as file::OrderStore (40-byte records, created when
// missing). Failures go to the armed handler.
bool OpenStoreFile();
void CloseStoreFile();
// On the open store: the slot's text records (lines 1-203 of the order; entries past the
// end of `lines` blank) in one write, then its header. False when a write failed (the
// header is then not written). lines[0] is not used. SlotHeadingBlank follows the write.
bool WriteFiledOrder(int slot, const std::vector<std::string>& lines);
// The header record of `slot` in the open store (40 bytes).
std::string SlotHeaderBytes(int slot);
// Makes `slot` of the open store a free slot again in one write: `header` as its header,
// its spare record as it is, its 203 text records blank with status '0'.
bool WriteFreedSlot(int slot, const std::string& header);

}  // namespace kitchen
