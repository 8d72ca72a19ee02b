// A long text in a framed window whose right edge is a scroll bar, and the program's
// documentation shown in it (menu item 8).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brimlet {

// The lines of `text` in a window `width` wide: "^" ends a line when it stands before
// position width - 2; a longer rest is cut at its last blank before position `width` (the
// blank dropped), or after width - 1 characters when it has none.
std::vector<std::string> WrapText(std::string_view text, int width);

// The bar row (1 to height - 2) of the thumb for top offset `top` of `lines` lines; the
// first row when the text is no longer than height - 3 lines.
int ThumbRow(int top, int lines, int height);

// Shows `text` with its frame's top-left corner at (row, col), width x height cells with the
// frame, in fore on back; Up, Down, PgUp, PgDn, Home and End move through it, ESC returns.
// A window off the 80 x 25 screen ends the program ("TOO WIDE", "TOO HIGH").
void ShowTextWindow(int col, int row, int width, int height, std::string_view text, int fore,
                    int back);

// The documentation, with its key legend on row 25.
void ShowDocumentation();

// The documentation as one text: its items joined.
std::string DocumentationText();

}  // namespace brimlet
