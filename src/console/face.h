#pragma once
// A face the console draws text with on a pixel screen: the built-in 8 x 16 font, or a
// TrueType face from the truetype library.

#include <cstdint>
#include <vector>

namespace con {

class Face {
public:
    virtual ~Face() = default;
    virtual int cell_width() const = 0;   // advance in whole pixels (monospace: every glyph)
    virtual int cell_height() const = 0;  // the pixel size
    virtual int baseline() const = 0;     // pixels below the row's top
    // A glyph's coverage, 0-255 a pixel, rows from the top, placed at (left, top) relative to
    // the cell's top-left corner. An empty bitmap is a blank cell.
    struct Bitmap {
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<uint8_t> coverage;
    };
    virtual const Bitmap& glyph(uint8_t byte) = 0;
};

}  // namespace con
