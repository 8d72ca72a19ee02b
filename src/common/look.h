// The two looks of every screen: colour (ColorMode not 0) and black and white. A screen
// names the colours it wants in each look and SetLook picks the pair of the current one.
#pragma once

namespace common {

// A foreground and a background colour; -1 leaves that colour as it is.
struct Colours {
    int fore = -1;
    int back = -1;
};

// Whether the colour look is on.
bool ColourLook();

// Sets `colour` in the colour look and `mono` in the black-and-white look.
void SetLook(Colours colour, Colours mono);

// The normal colours of menus and forms: 15 on 1, or MonoForeground on 0 in the
// black-and-white look.
void SetNormalColours();

// Clears the screen in fg on bg, or in MonoForeground on 0 in the black-and-white look.
void ClearScreenIn(int fg, int bg);

}  // namespace common
