// The actions on the active order: mark a line, delete the order, print it.
#include <optional>

#include "kitchen/order_actions.h"
#include "kitchen/order_import.h"
#include "kitchen/order_panes.h"
#include "kitchen/order_states.h"
#include "kitchen/order_store.h"
#include "kitchen/print_order.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

// Only column 0 of ShownStatus is looked at, across all kOrderLines lines.
bool HasLineToDo() {
    const OrderView& v = view();
    for (size_t n = 1; n <= kOrderLines; ++n)
        if (LineToDo(v.ShownStatus[n][0])) return true;
    return false;
}

}  // namespace

// The line is drawn and saved before the slot state is worked out, because HasLineToDo reads the
// updated status. An empty result from SlotStateAfterMark leaves the slot as it is, with no write
// or redraw.
void MarkCursorLine() {
    OrderView& v = view();
    int& status = v.ShownStatus[static_cast<size_t>(v.CursorLine)][0];
    status = MarkedLineStatus(status);
    DrawOrderPanes();
    SaveLineStatuses();

    int& slot_now = state().SlotStates[static_cast<size_t>(v.CurrentSlot)];
    const std::optional<int> after = SlotStateAfterMark(slot_now, HasLineToDo());
    if (!after) return;
    slot_now = *after;
    WriteSlotState(v.CurrentSlot, slot_now);
    DrawSlotStrip();
}

void DeleteActiveOrder() {
    // The shown orders are reloaded before drawing, since the slots under them have shifted.
    MoveSlotsDown(view().CurrentSlot);
    LoadShownOrders();
    DrawOrderPanes();
    DrawSlotStrip();
}

void PrintActiveOrder() {
    // Held for the whole print, so no import pass starts inside the printer dialog.
    PrintingScope printing;
    const OrderView& v = view();
    PrintLines lines{};
    for (size_t k = 1; k <= 205; ++k) {
        const bool done = k >= 4 && LineDone(v.ShownStatus[k - 3][0]);
        lines[k] = (done ? "X " : "  ") + v.ShownText[k][0];
    }
    PrintOrder(lines);
}

}  // namespace kitchen
