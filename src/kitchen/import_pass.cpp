// One pass of the order import: when the registers' transfer file is there, its orders for
// this kitchen are filed into free slots of the order store and the file is removed.
#include "kitchen/import_pass.h"

#include <cmath>

#include "common/shared.h"
#include "console/clock.h"
#include "console/files.h"
#include "kitchen/order_store.h"
#include "kitchen/order_store_io.h"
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
            if (state().SlotStates[size_t(s)] == 0) return s;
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
        state().SlotStates[size_t(slot)] = 1;
        cursor = slot;
        ++filed;
    }
    return filed;
}

// The pass after the file was found: a free slot, the store open, the file taken.
void ImportFoundFile(const std::string& time8) {
    const FreeSlots slots;
    if (slots.First() == 0) return;
    common::arm_silent_handler();
    if (!OpenStoreFile()) {
        common::disarm_handlers();
        return;
    }
    state().RefreshFlag = 1;
    int cursor = 0;
    TakeTransferFile(
        {file::Transfer, file::Conversion, time8},
        [&](const std::vector<TransferOrderLines>& orders, bool& failed) {
            return FileOrders(orders, slots, cursor, failed);
        },
        [] { return con::file_sync(file::OrderStore); });
    common::arm_silent_handler();
    CloseStoreFile();
    common::disarm_handlers();
}

}  // namespace

void RunImportPass() {
    auto& st = state();
    if (st.KitchenOptions[opt::PrintOnly] != 0) {
        PrintOnlyLoop();
        return;
    }
    const std::string time8 = con::time_text();
    const TransferProbe probe = ProbeTransferFile();
    const double t = std::fabs(con::timer() - st.LastPollTime);
    if (t < kPollHoldSeconds || common::shared().ErrorFlag != 0) return;
    if (!TransferFileReady(probe)) return;
    ImportFoundFile(time8);
}

}  // namespace kitchen
