// The station's journal: what a take of the transfer file is about to change or has
// changed, so that a crash at any call is settled at the next start without losing or
// doubling an order. One small file beside the order store (store name + ".KTJ"), always
// written whole under a temporary name, synced and renamed over.
//
// An intent (before a round of store writes) names the slots the take fills, their header
// records as they were and the first heading line it files into each: while it is not
// marked done, the transfer file is untouched, so settling puts back those slots that hold
// nothing else and the orders come again once. A done
// journal (the store synced) still names the transfer file as it was read: settling
// finishes the take under the lock. Print-only mode keeps the lines of the orders it took
// there until each is delivered: printed, or filed in the store once the station no longer
// prints only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kitchen/state.h"
#include "kitchen/transfer_take.h"

namespace kitchen {

struct JournalSlot {
    JournalSlot() = default;
    JournalSlot(int s, std::string before, std::string heading = {})
        : slot(s), header(std::move(before)), filed(std::move(heading)) {}
    int slot = 0;
    std::string header;  // the slot's header record before the take (40 bytes)
    // The first heading line the take files there (35 bytes as stored); empty when not known
    // (a journal of an earlier version).
    std::string filed;
    bool operator==(const JournalSlot&) const = default;
};

struct JournalPrint {
    bool delivered = false;  // printed, or filed in the store by a station not printing only
    PrintLines lines{};      // as handed to PrintOrder
    bool operator==(const JournalPrint&) const = default;
};

struct OrderJournal {
    bool done = false;      // marked done: the last round was secured (store synced, prints kept)
    bool transfer = false;  // it names a transfer file that is still to be finished
    std::string transfer_path, lock_path;
    // What the station owes the transfer file (its aside file among it) as of the journal:
    // before the round of an intent, after the round of a done one.
    OwedTransfer owed;
    // Whether `owed` is noted; not in a journal of an earlier version, which names only the
    // file of the name, taken up to the bytes read.
    bool owed_noted = false;
    TakeRound round;
    std::vector<JournalSlot> slots;
    std::vector<JournalPrint> prints;
};

// DataFileName + ".KTJ", beside the order store.
std::string OrderJournalName();

std::string EncodeOrderJournal(const OrderJournal& journal);
// Nothing when `bytes` is not a whole journal.
std::optional<OrderJournal> DecodeOrderJournal(std::string_view bytes);

// The file steps; failures go to the armed handler. Writing skips a journal that is on the
// disk as it stands already.
bool WriteOrderJournal(const OrderJournal& journal);
// Reads the journal of the store (none when missing, or no regular file; one that cannot be
// decoded is removed; one that may be there but cannot be looked at or read is none for now,
// and OrderJournalUnread says so).
std::optional<OrderJournal> ReadOrderJournal();
// Whether the last ReadOrderJournal found a journal it could not read.
bool OrderJournalUnread();
void RemoveOrderJournal();
// The journal on the disk as this process last wrote or read it (no file is looked at).
const std::optional<OrderJournal>& CurrentOrderJournal();

}  // namespace kitchen
