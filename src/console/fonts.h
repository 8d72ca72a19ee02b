// The fonts text is drawn in on a pixel screen (pixels.h): the built-in code-page-437
// 8 x 16 font, and faces that the truetype library loads and registers here. Every font is
// drawn through con::Face (face.h): its cell size gives the screen's text grid, its glyphs'
// coverage is blended over the background.
#pragma once

#include <memory>

#include "console/face.h"

namespace con {

using Font = int;
inline constexpr Font kBuiltinFont = 0;  // the window's code-page-437 8 x 16 glyphs

// Registers a face; returns its font number (1, 2, ...). nullptr: kBuiltinFont.
Font add_face(std::unique_ptr<Face> face);
// Selects `font` on the current pixel screen and puts the cursor at row 1, column 1 of its
// grid. On the text screen, or an unknown number: error 5, returns false.
bool set_font(Font font);
// Releases a face; a screen that has it selected gets the built-in font first.
// kBuiltinFont and unknown numbers: nothing.
void free_font(Font font);
int font_cell_width(Font font);  // 0 for an unknown font
int font_cell_height(Font font);

}  // namespace con
