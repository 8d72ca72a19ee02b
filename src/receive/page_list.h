// The receiving page list: the saved pages of a receiving page file, twenty rows at a time,
// each with its invoice number, page number, vendor and the date and time of its last save.
// [ENTER] opens the highlighted page in the page editor, [TAB] starts a new page, [ESC] goes
// back to the file status. The steps themselves are ReceivingPageList and OpenListedPage
// (steps.h).
#pragma once

#include <vector>

#include "receive/page_file.h"

namespace receive {

constexpr int kListRows = 20;

// State of the list. PageSummaries holds one entry per page of the file (element 0 unused),
// read anew on every entry to the list and emptied when a new page goes to the editor. The
// keys move ListTop and ListRow with the shared list cursor (common/list_cursor.h).
struct PageListState {
    std::vector<PageSummary> PageSummaries;
    int ListTop = 1;  // page shown in row 1
    int ListRow = 1;  // highlighted row, 1-20
};
PageListState& page_list();

// Row (1-20) of the scroll bar's thumb for the highlighted page.
int ListThumbRow(int highlighted_page, int page_count);

// The 68 characters of a page's row: invoice, P and page number, vendor, date and time,
// separated by character 179. Numbers that do not fit their places carry a leading "%".
std::string PageRowText(const PageSummary& page);

}  // namespace receive
