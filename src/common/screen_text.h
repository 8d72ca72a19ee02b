// Small writing helpers shared by the screens.
#pragma once

#include <string_view>

namespace common {

// Writes `text` at (row, column) in the current colours, every byte as its glyph, with no
// line end; whatever falls off the screen is cut, so it never wraps or scrolls.
void PutClippedText(int row, int column, std::string_view text);

// The normal colours of menus and forms: 15 on 1, or MonoForeground on 0 in the
// black-and-white look.
void SetNormalColours();

// Clears the screen in fg on bg, or in MonoForeground on 0 in the black-and-white look.
void ClearScreenIn(int fg, int bg);

}  // namespace common
