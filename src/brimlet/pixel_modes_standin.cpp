// The pixel screens are not in this build yet: each pixel screen says so, takes a key
// and goes back to the menu.
#include "brimlet/key_reader.h"
#include "brimlet/pixel_modes.h"
#include "brimlet/state.h"
#include "common/screen_text.h"
#include "console/screen.h"

namespace brimlet {

namespace {

void not_available() {
    con::color_set(15, 1);
    con::cls_screen();
    common::PutText(1, 1, "Display mode not available yet.");
    GetKey();
}

}  // namespace

void LargeCharacterMode() { not_available(); }
void FortyCharListMode() { not_available(); }
void SetColoursAndFont() { not_available(); }

void PrepareDisplayMode() {
    const int mode = state().DisplayMode;
    if (mode < 1 || mode > 5) con::screen().width_set(40, 25);
}

void ShowTextScreen() {
    con::Screen& screen = con::screen();
    screen.width_set(80, 25);
    screen.view_print();
    screen.palette_set(0, 0);
}

}  // namespace brimlet
