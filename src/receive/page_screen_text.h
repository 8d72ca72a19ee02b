// Writing text of the page screens (page list, header form, page editor) at a place.
#pragma once

#include <string>
#include <string_view>

#include "common/screen_text.h"

namespace receive {

// Writes `text` at (row, column) in the current colours, every byte as its glyph (vendor
// names and descriptions come from files), with no line end. Text beyond column 80 is cut
// off, so a long value never moves to the next row or scrolls the screen.
inline void PutScreenText(int row, int column, std::string_view text) {
    common::PutClippedText(row, column, text);
}

}  // namespace receive
