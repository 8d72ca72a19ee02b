// The actions on the active order of the order screen (the space bar, Del and TAB), on
// the view of order_panes.h.
#pragma once

namespace kitchen {

void MarkCursorLine();     // toggles to do / done; the slot's state follows its lines
void DeleteActiveOrder();  // the later orders move down one slot; no confirmation
void PrintActiveOrder();   // the active order as a receipt, done lines marked "X "

}  // namespace kitchen
