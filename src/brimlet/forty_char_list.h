// Display modes 4 and 5: the scrolling list of mode 3 on the 800 x 600 surface in a bold
// fixed-pitch face, in the chosen colours. The list and its layout, in rows of that face.
#pragma once

#include <array>
#include <string>

namespace brimlet {

// Rows of one screen: Courier (FontFlag 0) 14 in mode 4, 18 in mode 5; Lucida Console 16
// and 21. The list is rows 1 to N = rows - 2, the rule row - 1, the totals the last row.
int ScreenRows(int font_flag, int display_mode);
// The face's pixel size: Courier 32, Lucida Console 28 (loaded "monospace,bold").
int ListFacePixels(int font_flag);

inline constexpr char kFortyBlankLabels[] = "NT            TX           TT           ";

// ListLines: entry 0 the row that last moved off the top, 1 to N the rows from the top.
struct FortyCharList {
    explicit FortyCharList(int list_rows) : N(list_rows) {}
    int N;
    std::array<std::string, 31> ListLines{};

    void reset() { ListLines = {}; }
    // The list moves up one row and `row` becomes entry N.
    void push(const std::string& row);
    // Entry j (1 to N) as the 40-character row field writes it: padded with blanks or cut.
    std::string row_text(int j) const;
};

// What modes 4 and 5 draw on (the pixel body), in rows of the list face.
class FortyCharScreen {
public:
    virtual ~FortyCharScreen() = default;
    // The empty screen: cleared, the rule of 40 characters 205 on row `rows` - 1 and the
    // blank labels on row `rows`.
    virtual void reset(int rows) = 0;
    // `text` (40 characters) at column 1 of `row`.
    virtual void write_row(int row, const std::string& text) = 0;
};

// Modes 4 and 5 with `rows` rows a screen: the pole file opened, the list reset, then each
// new pair added at the bottom (a first line holding WELCOME empties the list first), the
// list rows written again, and the totals row when the register asks, until ESC.
void FollowFortyCharList(FortyCharScreen& screen, int rows);

}  // namespace brimlet
