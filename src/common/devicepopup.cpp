/*
 * Shows a boxed disk-error notice over a fixed 7 x 20 screen area and then puts that area back.
 * ErrorPopup copies each cell's character and attribute into a SavedArea, blanks the area in the
 * notice colours, draws the frame and text, sounds the error and waits for one key, then rewrites
 * every saved cell and restores the cursor.
 */
#include "common/devicepopup.h"

#include <array>
#include <cstdint>
#include <string>

#include "common/errorsound.h"
#include "common/keyhooks.h"
#include "common/keyreader.h"
#include "common/look.h"
#include "common/shared.h"
#include "common/windows.h"
#include "console/screen.h"

namespace common {

namespace {

constexpr int kTop = 9, kBottom = 15, kLeft = 30, kRight = 49;
// 7 rows and 20 columns; the saved arrays and all four copy loops take their sizes from these.
constexpr int kRows = kBottom - kTop + 1, kColumns = kRight - kLeft + 1;

struct SavedArea {
    std::array<std::array<uint8_t, kColumns>, kRows> ch{}, attr{};
};

// An attribute byte holds the foreground in its low 4 bits and the background in bits 4-6; bit 7
// is dropped. Example: 0x1E gives foreground 14 on background 1.
void set_colours_of(uint8_t attr) { con::color_set(attr % 16, (attr >> 4) & 7); }

}  // namespace

void ErrorPopup(int& code) {
    const NoIdle no_idle;  // the pop-up may report a failure of the idle work itself
    con::Screen& s = con::screen();
    const int cursor_row = s.cursor_row(), cursor_col = s.cursor_col();
    const uint8_t cursor_attr = s.screen_attr(cursor_row, cursor_col);

    SavedArea saved;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            saved.ch[r][c] = s.screen_char(kTop + r, kLeft + c);
            saved.attr[r][c] = s.screen_attr(kTop + r, kLeft + c);
        }

    SetLook({15, 2}, {0, shared().MonoForeground});
    for (int r = kTop; r <= kBottom; ++r) {
        con::locate_cursor(r, kLeft);
        con::print_text(std::string(kColumns, ' '));
    }
    DrawBoxFrame(31, 9, 18, 7);
    static const char* const kNotice[] = {"  DISK  ERROR   ", "   No disk?     ",
                                          "Write protected?", "  Wrong disk?   ",
                                          " PRESS ANY KEY  "};
    for (int i = 0; i < 5; ++i) {
        con::locate_cursor(10 + i, 32);
        con::print_text(kNotice[i]);
    }
    ErrorSound();
    GetKeyPolling(0);

    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // Each cell gets its own saved colours before it is written, so an area of mixed
            // colours comes back cell for cell.
            set_colours_of(saved.attr[r][c]);
            con::locate_cursor(kTop + r, kLeft + c);
            con::print_raw(std::string(1, static_cast<char>(saved.ch[r][c])));
        }
    set_colours_of(cursor_attr);
    con::locate_cursor(cursor_row, cursor_col);
    code = shared().KeyCode;
}

}  // namespace common
