/*
 * Probes for a second screen page by switching to page 1 with the silent handler armed, then
 * reading ErrorFlag. The flag is cleared first so only this switch's failure counts. When the
 * switch works the screen returns to page 0. When it fails, a warning is drawn in a colour window
 * or an optional mono frame, and the program waits for one key.
 */
#include "common/videopages.h"

#include "common/errorsound.h"
#include "common/keyhooks.h"
#include "common/keyreader.h"
#include "common/look.h"
#include "common/profile.h"
#include "common/shared.h"
#include "common/windows.h"
#include "console/screen.h"

namespace common {

namespace {

void show_warning() {
    const NoIdle no_idle;
    const bool colour = ColourLook();
    ClearScreenIn(15, 7);
    ErrorSound();
    if (colour) {
        DrawShadowWindow(5, 8, 70, 11, 4, 15);
    } else if (profile().windows.page_test_frame_in_mono) {
        DrawBoxFrame(6, 8, 68, 11);
        con::color_set(15);
    }
    struct Line {
        int row, col;
        const char* text;
    };
    static const Line kLines[] = {
        {9, 8, "This computer does not have a CGA, EGA, or VGA graphics adapter."},
        {11, 8, "Some functions may run slower and some error messages may be"},
        {13, 8, "shortened."},
        {15, 8, "Screen saver and calculator will not function."},
        {17, 34, "Press any key."},
    };
    for (const Line& l : kLines) {
        con::locate_cursor(l.row, l.col);
        con::print_text(l.text);
    }
    GetKeyPolling(0);
}

}  // namespace

void CheckVideoPages() {
    Shared& sh = shared();
    sh.ErrorFlag = 0;
    arm_silent_handler();
    con::screen().screen_page(1, 1);
    disarm_handlers();
    const int no_pages = sh.ErrorFlag;
    // Without this profile setting, NoVideoPages keeps its earlier value whatever the test found.
    if (profile().windows.page_test_sets_flag) sh.NoVideoPages = no_pages;
    if (no_pages != 1) {
        con::screen().screen_page(0, 0);
        return;
    }
    show_warning();
}

}  // namespace common
