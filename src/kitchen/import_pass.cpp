// One pass of the order import: when the registers' transfer file is there, its orders for
// this kitchen are filed into free slots of the order store and the file is removed.
#include "kitchen/import_pass.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "common/datafile.h"
#include "common/shared.h"
#include "console/clock.h"
#include "console/files.h"
#include "kitchen/order_journal.h"
#include "kitchen/order_journal_settle.h"
#include "kitchen/order_states.h"
#include "kitchen/order_store.h"
#include "kitchen/print_only.h"
#include "kitchen/transfer_take.h"

namespace kitchen {

namespace {

constexpr double kPollHoldSeconds = 2.0;

// The slots a pass files into: the first is the lowest empty slot (else the lowest free
// one), the next ones lie above it. A slot is free when it is empty, or marked done without
// holding an order; a slot holding an order is never filed over. Known from memory alone.
class FreeSlots {
public:
    int First() const {
        for (int s = 1; s <= kSlots; ++s)
            if (state().SlotStates[size_t(s)] == slot_state::Empty) return s;
        return Next(0);
    }
    int Next(int after) const {
        for (int s = after + 1; s <= kSlots; ++s)
            if (SlotFree(s)) return s;
        return 0;
    }
};

// Files orders into the free slots from `cursor` on; stops at the first order that finds
// no slot or cannot be written.
size_t FileOrders(const std::vector<TransferOrderLines>& orders, const FreeSlots& slots,
                  int& cursor, bool& failed) {
    size_t filed = 0;
    for (const auto& order : orders) {
        const int slot = cursor == 0 ? slots.First() : slots.Next(cursor);
        if (slot == 0) break;
        if (!WriteFiledOrder(slot, order.lines)) {
            failed = true;
            break;
        }
        state().SlotStates[size_t(slot)] = slot_state::Open;
        cursor = slot;
        ++filed;
    }
    return filed;
}

// The slots the next `count` orders will fill from `cursor` on.
std::vector<int> SlotsAhead(const FreeSlots& slots, int cursor, size_t count) {
    std::vector<int> out;
    for (; out.size() < count; cursor = out.back()) {
        const int slot = cursor == 0 ? slots.First() : slots.Next(cursor);
        if (slot == 0) break;
        out.push_back(slot);
    }
    return out;
}

// The intent of the filing, on the open store: the slots a pass fills, each with its
// header as it was before the pass and the first heading line it files there.
class FilingIntent {
public:
    FilingIntent(const FreeSlots& slots, const int& cursor) : slots_(slots), cursor_(cursor) {}

    // Adds the slots of the next orders.
    void Add(const std::vector<TransferOrderLines>& orders) {
        const std::vector<int> ahead = SlotsAhead(slots_, cursor_, orders.size());
        for (size_t i = 0; i < ahead.size(); ++i) {
            const int s = ahead[i];
            const std::vector<std::string>& lines = orders[i].lines;
            if (std::none_of(slots_of_.begin(), slots_of_.end(),
                             [&](const JournalSlot& j) { return j.slot == s; }))
                slots_of_.push_back(
                    {s, SlotHeaderBytes(s), FiledHeadingBytes(lines.size() > 1 ? lines[1] : "")});
        }
    }
    const std::vector<JournalSlot>& slots() const { return slots_of_; }
    // A round that begins anew names only its own slots.
    void Clear() { slots_of_.clear(); }

private:
    const FreeSlots& slots_;
    const int& cursor_;
    std::vector<JournalSlot> slots_of_;
};

// The journal of a pass: the intent anew before each round, done after its store sync.
// The take tells of a round before it hands its orders over; the intent is written once
// they are here (Filing), since it names the heading line each slot is to get.
class ImportJournal : public TakeJournal {
public:
    ImportJournal(const FreeSlots& slots, int& cursor) : intent_(slots, cursor), cursor_(cursor) {
        journal_.prints = PendingPrints();  // pending until they are filed
    }
    bool Owes(const OwedTransfer&) override {
        journal_.done = true;
        Name();
        return WriteOrderJournal(journal_);
    }
    bool Intent(const TakeRound& round, size_t) override {
        // A round begun anew after the screens had turns (the take's secured bytes are its
        // start now): the slots filed before are the store's, and the next ones are found
        // afresh, since a key may have moved the orders.
        if (round.start != round_.start) {
            intent_.Clear();
            cursor_ = 0;
        }
        round_ = round;
        return true;
    }
    // Before `orders` of the round are filed: the intent, over a synced store (what the
    // screen changed is on the disk, so that the slots it names are as the disk holds them).
    bool Filing(const std::vector<TransferOrderLines>& orders) {
        if (!SyncStoreSteps()) return false;
        intent_.Add(orders);
        journal_.done = false;
        journal_.round = round_;
        journal_.slots = intent_.slots();
        Name();
        return WriteOrderJournal(journal_);
    }
    bool Secured(const TakeRound& round) override {
        journal_.done = true;
        journal_.round = round;
        Name();
        return WriteOrderJournal(journal_);
    }

private:
    // What is owed as of now, the round's own file named with it.
    void Name() {
        TakeRound round = journal_.round;
        // The lock file the take holds, so that a crash leaves it to this station's next start.
        if (!round.lock) round.lock = common::HeldDataLockIdentity(state().TransferExtension, "");
        NameOwed(journal_);
        journal_.transfer = true;
        journal_.round = round;
    }

    FilingIntent intent_;
    int& cursor_;
    OrderJournal journal_;
    TakeRound round_;
};

// Whether the journal names a take whose transfer file is still to be finished.
bool TakeWaiting() {
    const std::optional<OrderJournal>& j = CurrentOrderJournal();
    return j && j->transfer && TransferTakeOwed();
}

// Files the orders a print-only station's journal holds not delivered, as a pass would, in
// their order; what finds no slot stays in the journal.
void FilePendingPrints() {
    if (PendingPrints().empty()) return;
    // A take of print-only mode not finished yet goes first, once the data folder is there.
    if (TakeWaiting()) {
        common::arm_silent_handler();
        FinishOrderJournal();
        common::disarm_handlers();
        if (TakeWaiting()) return;
    }
    std::vector<JournalPrint> prints = PendingPrints();
    if (prints.empty()) return;
    std::vector<TransferOrderLines> waiting;
    std::vector<size_t> from;  // the print of each waiting order
    for (size_t i = 0; i < prints.size(); ++i) {
        if (prints[i].delivered) continue;
        waiting.push_back({{prints[i].lines.begin(), prints[i].lines.end()}});
        from.push_back(i);
    }
    common::arm_silent_handler();
    if (OpenStoreFile()) {
        const FreeSlots slots;
        int cursor = 0;
        FilingIntent intent(slots, cursor);
        intent.Add(waiting);
        OrderJournal journal = *CurrentOrderJournal();
        journal.done = false;
        journal.slots = intent.slots();
        if (!journal.slots.empty() && SyncStoreSteps() && WriteOrderJournal(journal)) {
            bool failed = false;
            const size_t filed = FileOrders(waiting, slots, cursor, failed);
            for (size_t k = 0; k < filed; ++k) prints[from[k]].delivered = true;  // in the store
            if (filed > 0) state().RefreshFlag = 1;
            if (!failed && con::file_sync(StoreNumber())) PruneOrderJournal(prints);
            else SettleTakeJournal();
        }
        CloseStoreFile();
    }
    common::disarm_handlers();
}

}  // namespace

// The pass after the file was found (or something owed came due): a free slot, the store
// open, the file taken. `finishing`: what is owed is finished now (the quit menu).
void ImportFoundFile(const std::string& time8) {
    const FreeSlots slots;
    if (slots.First() == 0) return;  // a full store takes no order
    common::arm_silent_handler();
    if (!OpenStoreFile()) {
        common::disarm_handlers();
        return;
    }
    state().RefreshFlag = 1;
    int cursor = 0;
    ImportJournal journal(slots, cursor);
    TakeTransferFile(
        {.file_number = file::Take,
         .read_number = file::TakeRead,
         .time8 = time8,
         .journal = &journal},
        [&](const std::vector<TransferOrderLines>& orders, bool& failed) {
            if (!journal.Filing(orders)) {
                failed = true;
                return size_t(0);
            }
            const size_t filed = FileOrders(orders, slots, cursor, failed);
            if (filed > 0) state().RefreshFlag = 1;  // also when the screen drew meanwhile
            return filed;
        },
        [] { return con::file_sync(StoreNumber()); });
    common::arm_silent_handler();
    SettleTakeJournal();
    CloseStoreFile();
    common::disarm_handlers();
    // The screens may have drawn the store while the take handed them turns.
    state().RefreshFlag = 1;
}

bool FinishingPassDue() {
    if (state().KitchenOptions[opt::PrintOnly] != 0 || !TransferTakeOwed()) return false;
    return SettleUnreadJournal();
}

bool RunImportProbe(std::string& time8) {
    auto& st = state();
    if (st.KitchenOptions[opt::PrintOnly] != 0) {
        PrintOnlyLoop();
        return false;
    }
    time8 = con::time_text();
    const TransferProbe probe = ProbeTransferFile();
    const double t = std::fabs(con::timer() - st.LastPollTime);
    if (t < kPollHoldSeconds || !SettleUnreadJournal()) return false;
    FilePendingPrints();
    // A file found missing may still call for a take (TransferFileReady): the station's own
    // aside file.
    return TransferFileReady(probe) && !(probe.found && common::shared().ErrorFlag != 0);
}

}  // namespace kitchen
