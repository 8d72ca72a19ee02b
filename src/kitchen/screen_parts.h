// The small helpers that the KITCHEN SETUP screen and the screens it opens draw with.
#pragma once

#include <string>
#include <vector>

namespace kitchen {

// `count` items read on from the text block's current position into items[1..count].
std::vector<std::string> ReadItems(int count);
// `count` blanks at (row, column) in the current colours.
void Blank(int row, int column, int count);
// A whole number right-aligned in `width` characters.
std::string RightAligned(int value, int width);
// The full-screen help page: panel (colour) and frame at column 2/3, row 2, 77/75 wide and
// `height` high, then the lines of `label` from (first_row, column).
void HelpPage(const std::string& label, int lines, int height, int first_row, int column);

}  // namespace kitchen
