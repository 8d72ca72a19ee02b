// A small TrueType font written by the tests, whose glyphs are rectangles at known places,
// so that the rendering can be checked pixel by pixel.
#pragma once

#include <string>
#include <vector>

namespace tiny_font {

// 1000 units to the em, ascender 800, descender -200: at 20 pixels a cell of 12 x 20 with
// the baseline 16 pixels below the row's top, one pixel = 50 units.
constexpr int kUnitsPerEm = 1000;
constexpr int kAscender = 800;
constexpr int kDescender = -200;
constexpr int kAdvance = 600;

struct Rect {
    int x_min, y_min, x_max, y_max;  // font units, y up from the baseline
};
struct Glyph {
    char32_t ch;              // the character it is mapped to
    std::vector<Rect> rects;  // none: an empty glyph
};

// .notdef (glyph 0, shown for a character the font lacks) is a box of 50..550 x 0..700;
// then the glyphs given, each mapped from its character.
std::string build(const std::vector<Glyph>& glyphs, bool bold = false);

// The font the tests use: "A" a block of 100..500 x 0..700; U+2588 (byte 219) the whole
// cell 0..600 x -200..800; "T" 100..500 x -600..1400, beyond the row both ways; "L" a stem
// of 100..200 x 0..700 on a foot of 100..500 x 0..100; the blank an empty glyph. Nothing
// else ("B" is missing).
std::string standard();

}  // namespace tiny_font
