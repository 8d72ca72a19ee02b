/*
 * Chooses between a colour pair and a black-and-white pair by shared().ColorMode, and sets the
 * chosen pair on the console.
 */
#include "common/look.h"

#include "common/shared.h"
#include "console/screen.h"

namespace common {

bool ColourLook() { return shared().ColorMode != 0; }

void SetLook(Colours colour, Colours mono) {
    const Colours& c = ColourLook() ? colour : mono;
    con::color_set(c.fore, c.back);
}

void SetNormalColours() { SetLook({15, 1}, {shared().MonoForeground, 0}); }

void ClearScreenIn(int fg, int bg) {
    SetLook({fg, bg}, {shared().MonoForeground, 0});
    con::cls_screen();
}

}  // namespace common
