// Display mode 3: the text screen at 40 columns as a scrolling list of the pairs of pole
// lines (rows 1-23, the newest on row 23), a double rule on row 24 and the totals row.
#pragma once

namespace brimlet {

// Runs until ESC; then the files are closed and the caller shows the mode menu.
void ScrollingListMode();
// The empty list: 40 x 25 in 15 on 1, the rule, the blank labels, scroll rows 1-23.
void ResetScrollingList();

}  // namespace brimlet
