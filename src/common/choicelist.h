// The pop-up choice list.
#pragma once

#include <string>
#include <vector>

namespace common {

// Draws items 1..count (item i on row top + step * i from `column`, as a blank, the text
// and a blank; `items[0]` is not read, missing or empty items are gaps) with item `sel`
// highlighted, drops pending keys, and reads keys through the key reader until ENTER
// (endKey 13), ESC or F11 (endKey 27, sel 27) or F1..F10 (endKey 59..68). Up/Down move
// with wrap-around, a key code 1..count highlights that item. Leaves the normal colours
// set. `clock` is passed to the key reader.
void ChooseFromList(int top, int column, int count, const std::vector<std::string>& items, int step,
                    int& sel, int& endKey, int clock);

}  // namespace common
