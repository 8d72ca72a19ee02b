// The cursor of a list shown a window of rows at a time: `top` is the entry shown in window
// row 1, `row` the highlighted window row (1 .. rows), so the highlighted entry is
// top + row - 1; `count` entries in all.
#pragma once

namespace common {

// What a cursor key does: Home the first entry in row 1; End the last entry, in the last
// row once the list fills the window; Up and Down one entry, scrolling at the window's
// edges and never past the first or the last entry; PgUp a window up (the top no lower
// than 1); PgDn a window down while a whole window lies below, stopping at the last full
// window. Every other key changes nothing. `key_code` is a key code of GetKeyPolling or the
// scan code that ends a numeric entry: the two are the same number for these keys.
void MoveListCursor(int key_code, int rows, int count, int& top, int& row);

}  // namespace common
