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
// read anew on every entry to the list and emptied when a new page goes to the editor.
struct PageListState {
    std::vector<PageSummary> PageSummaries;
    int ListTop = 1;  // page shown in row 1
    int ListRow = 1;  // highlighted row, 1-20
};
PageListState& page_list();

// What a key of the list does to the first page shown and the highlighted row (Home, End,
// Up, Down, PgUp, PgDn; every other key changes nothing). The highlighted page never
// passes `page_count`.
void MoveListCursor(int key_code, int page_count, int& list_top, int& list_row);

// Row (1-20) of the scroll bar's thumb for the highlighted page.
int ListThumbRow(int highlighted_page, int page_count);

// The 68 characters of a page's row: invoice, P and page number, vendor, date and time,
// separated by character 179. Numbers that do not fit their places carry a leading "%".
std::string PageRowText(const PageSummary& page);

}  // namespace receive
