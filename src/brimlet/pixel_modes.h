// The display modes and screens that draw on pixel surfaces, and the switches between
// the text screen and the display modes' screens.
#pragma once

namespace brimlet {

void LargeCharacterMode();  // display modes 0, 1, 2
void FortyCharListMode();   // display modes 4, 5
void SetColoursAndFont();   // menu item 6

// The screen a display mode starts on: mode 0 (and every value but 1-5) the 40-column
// text screen; modes 1 and 2 the 16-colour screen with entry 0 = (0, 0, 40).
void PrepareDisplayMode();
// The 80 x 25 text screen, shown, with palette entry 0 black; whatever surface or face a
// mode or the colour setup kept is released.
void ShowTextScreen();

}  // namespace brimlet
