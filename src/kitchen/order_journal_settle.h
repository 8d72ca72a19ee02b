// Settling the station's journal: after a take that ended, at start-up after a crash, and
// when finishing a take had to wait for the data folder.
#pragma once

#include <vector>

#include "kitchen/order_journal.h"

namespace kitchen {

// The journal a take leaves once it has ended and released its lock: the remembered
// transfer file when it must outlive a restart, and the `prints` not printed yet; removed
// when neither is left.
bool KeepOrderJournal(const std::vector<JournalPrint>& prints = {});

// After a take ended and released its lock, on the open store: an intent it left (a round
// that failed) is settled as at start-up; else KeepOrderJournal with the prints kept.
void SettleTakeJournal();

// On the open store: puts each slot of an intent back as it was before the take (one write
// per slot), its SlotStates too, and syncs the store.
bool RestoreJournalSlots(const std::vector<JournalSlot>& slots);

// Start-up, right after the station holds its store, before the store is checked or its
// slot states are loaded: settles a journal a crash left (under the silent handler).
void SettleOrderJournal();
// When the journal found at start-up could not be read: reads and settles it now, as the
// start-up does (on the loaded store). False while it still cannot be read: until then a
// pass takes nothing, so that no journal is written over it.
bool SettleUnreadJournal();
// The orders a crash left in print-only mode's journal, not printed yet.
std::vector<JournalPrint> PendingPrints();
// Finishes a journal still naming a transfer file (its take done, the file not yet
// settled), when the data folder can be reached. Under the silent handler.
void FinishOrderJournal();

}  // namespace kitchen
