#include "common/screen_text.h"

#include "common/shared.h"
#include "console/screen.h"

namespace common {

void PutClippedText(int row, int column, std::string_view text) {
    const int columns = con::screen().columns();
    if (row < 1 || row > con::kRows || column > columns || text.empty()) return;
    if (column < 1) {
        const size_t skip = static_cast<size_t>(1 - column);
        if (skip >= text.size()) return;
        text.remove_prefix(skip);
        column = 1;
    }
    con::locate_cursor(row, column);
    con::print_raw(text.substr(0, static_cast<size_t>(columns - column + 1)));
}

void SetNormalColours() {
    const Shared& sh = shared();
    if (sh.ColorMode != 0)
        con::color_set(15, 1);
    else
        con::color_set(sh.MonoForeground, 0);
}

void ClearScreenIn(int fg, int bg) {
    const Shared& sh = shared();
    if (sh.ColorMode != 0)
        con::color_set(fg, bg);
    else
        con::color_set(sh.MonoForeground, 0);
    con::cls_screen();
}

}  // namespace common
