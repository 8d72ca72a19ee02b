// The kitchen order screen: the ACTIVE order of the current slot beside the NEXT one, the
// strip of the 160 slots' states on rows 1-2, a line cursor in the active order; and the
// actions on the active order (mark a line, delete the order, print it).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kitchen {

inline constexpr int kShownEntries = 206;  // entries 0-205; 1-3 heading, n + 3 order line n
inline constexpr int kPaneLines = 19;

// What the screen shows; pane 0 the active order, pane 1 the next. Lives while the screen
// runs; what must last is written into the order store.
struct OrderView {
    int CurrentSlot = 1;               // 1-159; the next order is CurrentSlot + 1
    int CursorLine = 1;                // 1-200
    std::array<int, 2> TopLine{1, 1};  // first order line shown in each pane
    // 35 bytes as stored; a vector, since clang 14 fails on a static array of 412 strings
    std::vector<std::array<std::string, 2>> ShownText =
        std::vector<std::array<std::string, 2>>(kShownEntries);
    std::array<std::array<int, 2>, kShownEntries> ShownStatus{};  // [n]: order line n
};
OrderView& view();

// Runs until ESC, or until ErrorFlag is 9 after the import at entry or after a key wait.
void OrderScreen();

// The screen's steps, on view().
void DrawSlotStrip();     // the strip in the slots' colours, "*" on the two shown, numbers
void LoadShownOrders();   // both orders, the active one's cursor, both top lines
void DrawOrderPanes();    // writes the active order's view back, draws; RefreshFlag = 0
void SaveLineStatuses();  // the active order's 200 line statuses into the store

// The actions of the space bar, Del and TAB.
void MarkCursorLine();     // toggles to do / done; the slot's state follows its lines
void DeleteActiveOrder();  // the later orders move down one slot; no confirmation
void PrintActiveOrder();   // the active order as a receipt, done lines marked "X "

}  // namespace kitchen
