// The page editor: one page of 60 lines (a receiving page or a count slip), 18 of them in
// a framed table with a scroll bar. Each line holds a stock number, found in the stock table,
// and its pieces in thousandths. MenuChoice 3 edits; MenuChoice 1 only shows and scrolls.
// The step itself is PageEditor (steps.h).
#pragma once

#include <string>

namespace receive {

constexpr int kWindowRows = 18;   // lines shown at a time
constexpr int kFirstLineRow = 5;  // screen row of window row 1

// The editor's own state (kept between the passes of its field loop).
// The cursor keys move CursorRow and TopLine as the shared list cursor moves its row and
// top over the 60 lines (common/list_cursor.h).
struct PageEditorState {
    int CursorRow = 1;  // window row 1-18 of the current line
    int TopLine = 1;    // line shown in window row 1, 1-43
    int Column = 1;     // 1 stock-number field, 2 pieces field
    int LastKey = 0;    // key that ended the last entry (view mode: the key read)
    int CurrentLine() const { return TopLine + CursorRow - 1; }
};
PageEditorState& page_editor();

// Whether the editor edits (MenuChoice 3) rather than only showing the page.
bool PageEditable();

// Everything of the editor's screen but the lines: row 1, the legend, the table frame and
// the side windows.
void DrawPageScreen();
// The 18 lines from TopLine on, and the scroll bar.
void DrawPageLines();

// Window row (1-18) of the scroll bar's mark for the current line.
int PageThumbRow(int current_line);
// The 53 characters of line `line` as the table shows it (line number, stock number,
// pieces and description).
std::string PageLineText(int line);

}  // namespace receive
