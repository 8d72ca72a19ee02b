/*
 * Moves the cursor of a windowed list by one cursor key; the caller keeps top and row between
 * calls and draws the window from them.
 */
#include "common/list_cursor.h"

#include "common/keys.h"

namespace common {

void MoveListCursor(int key_code, int rows, int count, int& top, int& row) {
    switch (key_code) {
        case keycode::Home:
            row = 1;
            top = 1;
            break;
        case keycode::End:
            // Example: count 30 and rows 10 give top 21 and row 10, so entry 30 sits in the last
            // row; a shorter list keeps top 1.
            if (count >= rows) {
                row = rows;
                top = count - (rows - 1);
            } else {
                row = count;
                top = 1;
            }
            break;
        case keycode::Up:
            if (--row == 0) {
                row = 1;
                if (top > 1) --top;
            }
            break;
        case keycode::Down:
            // Moves only while the highlighted entry comes before the last one; a step past row
            // `rows` scrolls the window instead.
            if (top + row - 1 < count && ++row == rows + 1) {
                row = rows;
                ++top;
            }
            break;
        case keycode::PgUp:
            top -= rows;
            if (top < 1) top = 1;
            break;
        case keycode::PgDn:
            if (count >= row + top + rows) {
                top += rows;
                if (top + rows > count) top = count - (rows - 1);
            }
            break;
        default: break;
    }
}

}  // namespace common
