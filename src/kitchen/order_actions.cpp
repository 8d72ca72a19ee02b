// The actions on the active order: mark a line, delete the order, print it.
#include <cstdlib>

#include "kitchen/order_actions.h"
#include "kitchen/order_import.h"
#include "kitchen/order_panes.h"
#include "kitchen/order_store.h"
#include "kitchen/print_order.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

bool HasLineToDo() {
    const OrderView& v = view();
    for (size_t n = 1; n <= kOrderLines; ++n)
        if (v.ShownStatus[n][0] == 1) return true;
    return false;
}

}  // namespace

void MarkCursorLine() {
    OrderView& v = view();
    int& status = v.ShownStatus[static_cast<size_t>(v.CursorLine)][0];
    const int toggled = std::abs(status - 3);
    status = toggled == 3 ? 0 : toggled;  // a blank line stays blank
    DrawOrderPanes();
    SaveLineStatuses();

    int& slot_state = state().SlotStates[static_cast<size_t>(v.CurrentSlot)];
    const bool to_do = HasLineToDo();
    if (to_do && slot_state != 2) return;
    slot_state = slot_state == 2 ? 1 : 2;
    WriteSlotState(v.CurrentSlot, slot_state);
    DrawSlotStrip();
}

void DeleteActiveOrder() {
    MoveSlotsDown(view().CurrentSlot);
    LoadShownOrders();
    DrawOrderPanes();
    DrawSlotStrip();
}

void PrintActiveOrder() {
    PrintingScope printing;
    const OrderView& v = view();
    PrintLines lines{};
    for (size_t k = 1; k <= 205; ++k) {
        const bool done = k >= 4 && v.ShownStatus[k - 3][0] == 2;
        lines[k] = (done ? "X " : "  ") + v.ShownText[k][0];
    }
    PrintOrder(lines);
}

}  // namespace kitchen
