// Settling the station's journal: after a take that ended, at start-up after a crash, and
// when finishing a take had to wait for the data folder.
#pragma once

#include <vector>

#include "kitchen/order_journal.h"

namespace kitchen {

// Cuts the journal down to what is still pending once a take has ended and released its
// lock: a done journal of what the station owes the transfer file, and of the `prints` when
// any is not delivered yet; the journal is removed when neither is.
bool PruneOrderJournal(const std::vector<JournalPrint>& prints = {});

// Names in `j` what the station owes the transfer file now (OwedToTransferFile), or nothing.
void NameOwed(OrderJournal& j);

// After a take ended and released its lock, on the open store: an intent it left (a round
// that failed) is settled as at start-up; else PruneOrderJournal with the prints kept.
void SettleTakeJournal();

// On the open store: puts each slot of an intent back as it was before the take (one write
// per slot), its SlotStates too, and syncs the store. A slot that holds an order other than
// the one the take filed there is left as it is (its SlotStates as its header says).
bool RestoreJournalSlots(const std::vector<JournalSlot>& slots);

// Start-up, right after the station holds its store, before the store is checked or its
// slot states are loaded: settles a journal a crash left (under the silent handler).
void SettleOrderJournal();
// When the journal found at start-up could not be read: reads and settles it now, as the
// start-up does (on the loaded store). False while it still cannot be read: until then a
// pass takes nothing, so that no journal is written over it.
bool SettleUnreadJournal();
// The orders print-only mode kept in the journal (a done one) when any is not delivered
// yet; else none.
std::vector<JournalPrint> PendingPrints();
// A done journal still naming what the station owes the transfer file: remembered for the
// first pass, which takes it, and a lock file a crashed take left released when the data
// folder can be reached. Under the silent handler.
void FinishOrderJournal();

}  // namespace kitchen
