// The order screen: its frame, and the key loop that moves between orders and lines.
#include "kitchen/order_screen.h"

#include <algorithm>
#include <string>

#include "common/keyreader.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "console/screen.h"
#include "kitchen/order_actions.h"
#include "kitchen/order_import.h"
#include "kitchen/order_panes.h"
#include "kitchen/order_states.h"
#include "kitchen/order_store.h"
#include "kitchen/pass_turns.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

namespace keycode = common::keycode;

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
        case keycode::Up:
            if (cursor <= 1) return true;
            --cursor;
            top = std::min(top, cursor);
            break;
        case keycode::Down:
            if (cursor > 199) return true;
            ++cursor;
            if (cursor > top + kPaneLines - 1) ++top;
            break;
        case keycode::Home: cursor = top = 1; break;
        case keycode::End:
            if (const int last = LastLineWithText(); last > 0) {
                cursor = last;
                top = std::max(cursor - kPageStep, 1);
            }
            break;
        case keycode::PgUp:
            cursor = std::max(cursor - kPageStep, 1);
            top = std::max(top - kPageStep, 1);
            break;
        case keycode::PgDn:
            cursor = std::min(cursor + kPageStep, kOrderLines);
            top = std::min(top + kPageStep, kMaxTopLine);
            break;
        default: return false;
    }
    DrawOrderPanes();
    return true;
}

// Acts on one key code; false for ESC (F11 reads as ESC). The digit key "9" reads as TAB.
bool Act(int key) {
    const int slot = view().CurrentSlot;
    switch (key) {
        case keycode::Esc: return false;
        case keycode::Space: MarkCursorLine(); break;
        case keycode::Del: DeleteActiveOrder(); break;
        case keycode::Tab: PrintActiveOrder(); break;
        case keycode::Left:
            if (slot > 1) ShowSlot(slot - 1);
            break;
        case keycode::CtrlHome: ShowSlot(1); break;
        case keycode::Right:
            if (slot <= 158) ShowSlot(slot + 1);
            break;
        case keycode::CtrlEnd: ShowSlot(std::max(HighestUsedSlot() - 1, 1)); break;
        default: MoveCursor(key); break;
    }
    return true;
}

bool QuitRequested() { return common::shared().ErrorFlag == kQuitRequested; }

}  // namespace

void OrderScreen() {
    const PassInTurnsEnds pass_ends;  // also when the screen is left by an exception
    DrawFrame();
    view() = {};
    ImportOrdersBesideKeys();
    if (QuitRequested()) return;
    LoadShownOrders();
    DrawOrderPanes();
    DrawSlotStrip();
    for (;;) {
        // What the last key changed in the store is on the disk before the next one.
        SyncStoreSteps();
        common::GetKeyPolling(0);
        if (QuitRequested()) return;
        if (state().RefreshFlag != 0) {
            DrawSlotStrip();
            LoadShownOrders();
            DrawOrderPanes();
        }
        if (!Act(common::shared().KeyCode)) break;
    }
    SyncStoreSteps();
    // A take still under way in turns with the screen ends before the quit menu, which
    // imports no more; the screen shows what it filed.
    FinishPassInTurns();
    if (state().RefreshFlag != 0) {
        DrawSlotStrip();
        LoadShownOrders();
        DrawOrderPanes();
    }
}

}  // namespace kitchen
