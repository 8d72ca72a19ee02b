// The order screen: its frame, and the key loop that moves between orders and lines.
#include "kitchen/order_screen.h"

#include <algorithm>
#include <string>

#include "common/keyreader.h"
#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "console/screen.h"
#include "kitchen/order_import.h"
#include "kitchen/order_states.h"
#include "kitchen/order_store.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

constexpr char kLegend[] =
    "[ARROWS][UP][DOWN][HOME][END] [SPACE]=Mark [DELETE]=Kill [TAB]=Print [ESC]=Quit ";
constexpr int kPrintLegendColumn = 58, kPrintLegendWidth = 11;
constexpr int kPageStep = 18;

void DrawFrame() {
    const int mono = common::shared().MonoForeground;
    common::ClearScreenIn(15, 1);
    con::cursor_visible(false);
    common::SetLook({15, 3}, {0, mono});
    common::PutText(25, 1, kLegend);
    if (state().KitchenOptions[opt::PrintReceipts] == 0)
        common::PutText(25, kPrintLegendColumn, std::string(kPrintLegendWidth, ' '));
    common::SetLook({15, 1}, {mono, 0});
    for (int column : {7, 41, 75})
        for (int row = 3; row <= 24; ++row)
            common::PutClippedText(row, column, std::string(1, static_cast<char>(186)));
    common::PutText(3, 1, "ACTIVE");
    common::PutText(3, 77, "NEXT");
    common::PutText(4, 1, "ORDER");
    common::PutText(4, 76, "ORDER");
}

// Another slot becomes the active one.
void ShowSlot(int slot) {
    SaveLineStatuses();
    view().CurrentSlot = slot;
    DrawSlotStrip();
    LoadShownOrders();
    DrawOrderPanes();
}

int HighestUsedSlot() {
    for (int s = kSlots; s >= 1; --s)
        if (SlotInUse(state().SlotStates[static_cast<size_t>(s)])) return s;
    return 0;
}

// The highest order line with text (leading blanks not counted); 0 when none.
int LastLineWithText() {
    const OrderView& v = view();
    for (int n = kOrderLines; n >= 1; --n) {
        const std::string& text = v.ShownText[static_cast<size_t>(n + 3)][0];
        if (text.find_first_not_of(' ') != std::string::npos) return n;
    }
    return 0;
}

// The line keys; false for a key that is not one of them.
bool MoveCursor(int key) {
    OrderView& v = view();
    int& cursor = v.CursorLine;
    int& top = v.TopLine[0];
    switch (key) {
        case 72:
            if (cursor <= 1) return true;
            --cursor;
            top = std::min(top, cursor);
            break;
        case 80:
            if (cursor > 199) return true;
            ++cursor;
            if (cursor > top + kPaneLines - 1) ++top;
            break;
        case 71: cursor = top = 1; break;
        case 79:
            if (const int last = LastLineWithText(); last > 0) {
                cursor = last;
                top = std::max(cursor - kPageStep, 1);
            }
            break;
        case 73:
            cursor = std::max(cursor - kPageStep, 1);
            top = std::max(top - kPageStep, 1);
            break;
        case 81:
            cursor = std::min(cursor + kPageStep, kOrderLines);
            top = std::min(top + kPageStep, kMaxTopLine);
            break;
        default: return false;
    }
    DrawOrderPanes();
    return true;
}

// Acts on one key code; false for ESC.
bool Act(int key) {
    const int slot = view().CurrentSlot;
    switch (key) {
        case 27: return false;
        case 32: MarkCursorLine(); break;
        case 83: DeleteActiveOrder(); break;
        case 9: PrintActiveOrder(); break;
        case 75:
            if (slot > 1) ShowSlot(slot - 1);
            break;
        case 119: ShowSlot(1); break;
        case 77:
            if (slot <= 158) ShowSlot(slot + 1);
            break;
        case 117: ShowSlot(std::max(HighestUsedSlot() - 1, 1)); break;
        default: MoveCursor(key); break;
    }
    return true;
}

bool QuitRequested() { return common::shared().ErrorFlag == 9; }

}  // namespace

void OrderScreen() {
    DrawFrame();
    view() = {};
    ImportOrders();
    if (QuitRequested()) return;
    LoadShownOrders();
    DrawOrderPanes();
    DrawSlotStrip();
    for (;;) {
        common::GetKeyPolling(0);
        if (QuitRequested()) return;
        if (state().RefreshFlag != 0) {
            DrawSlotStrip();
            LoadShownOrders();
            DrawOrderPanes();
        }
        if (!Act(common::shared().KeyCode)) return;
    }
}

}  // namespace kitchen
