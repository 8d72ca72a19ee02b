// The order screen's view of the store and its drawing: the two panes (the ACTIVE order
// and the NEXT one) and the strip of the slots' states.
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

// The screen's steps, on view().
void DrawSlotStrip();     // the strip in the slots' colours, "*" on the two shown, numbers
void LoadShownOrders();   // both orders, the active one's cursor, both top lines
void DrawOrderPanes();    // writes the active order's view back, draws; RefreshFlag = 0
void SaveLineStatuses();  // the active order's 200 line statuses into the store

}  // namespace kitchen
