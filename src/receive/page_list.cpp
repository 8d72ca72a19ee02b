// The receiving page list and the load of the page chosen in it.
#include "receive/page_list.h"

#include <cmath>
#include <string>

#include "common/datafile.h"
#include "common/errorsound.h"
#include "common/keyreader.h"
#include "common/list_cursor.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "common/windows.h"
#include "console/console.h"

namespace receive {

// One list state for the program, kept across calls; the Program state hook registered below puts
// it back to its defaults.
PageListState& page_list() {
    static PageListState s;
    return s;
}

namespace {
// Program state: the page list as at program start.
[[maybe_unused]] const bool kStateRegistered =
    con::register_state(con::StateGroup::Program, [] { page_list() = {}; });
}  // namespace

namespace {

constexpr int kRowWidth = 68;  // columns 6-73
constexpr int kFirstRow = 3;   // screen row of list row 1
constexpr int kThumbColumn = 74;
constexpr uint8_t kBar = 179;

// Built once: an 8-digit invoice, "P" and a 3-digit page, then text places of 36, 10 and 6
// characters, since each backslash pair spans its spaces plus two. With the four bar characters
// that makes 8+1+4+1+36+1+10+1+6 = 68, which is kRowWidth.
const std::string& RowPicture() {
    static const std::string picture = [] {
        const std::string bar(1, static_cast<char>(kBar));
        return "########" + bar + "P###" + bar + "\\" + std::string(34, ' ') + "\\" + bar + "\\" +
               std::string(8, ' ') + "\\" + bar + "\\" + std::string(4, ' ') + "\\";
    }();
    return picture;
}

// A frame line of columns 14-67: `junction` at the four column separators, `fill` between.
std::string ColumnLine(uint8_t junction, uint8_t fill) {
    std::string line(54, static_cast<char>(fill));
    for (int col : {14, 19, 56, 67}) line[size_t(col - 14)] = static_cast<char>(junction);
    return line;
}

// The highlighted row swaps the background to 3 and puts the mono foreground on the second look
// instead of the first.
void SetRowColours(bool highlighted) {
    const int mono = common::shared().MonoForeground;
    common::SetLook({15, highlighted ? 3 : 1}, {highlighted ? 0 : mono, highlighted ? mono : 0});
}

// Only the frame, heading and footer are drawn here; DrawListRows fills the twenty rows and the
// scroll bar over it.
void DrawListScreen() {
    const auto& st = state();
    common::SetLook({0, 7}, {});
    con::cls_screen();

    common::PutClippedText(1, 1, " File name: " + st.PageFileName);
    common::PutClippedText(1, 27, "File created: " + st.FileCreatedText);
    common::PutClippedText(1, 63, "Pages in file:" + con::number_text(st.PageCount) + " ");
    common::PutClippedText(25, 1,
                           " Choose page to view / edit or press [TAB] to enter new page.     "
                           "[ESC]=Cancel");

    common::DrawShadowWindow(4, 2, 72, 22, 1, 0);
    common::PutClippedText(2, 14, ColumnLine(209, 205));
    common::PutClippedText(23, 14, ColumnLine(207, 205));
    const std::string separators = ColumnLine(kBar, ' ');
    for (int row = 3; row <= 22; ++row) common::PutClippedText(row, 14, separators);
}

// Every page of the file, as the list shows it. The file is read without the update lock.
void ReadPageSummaries() {
    auto& list = page_list();
    const int pages = state().PageCount;
    list.PageSummaries.assign(size_t(pages) + 1, PageSummary{});
    common::OpenDataFile(1, kPageRecordBytes, 1, state().PageExtension, "", con::Create::NoCreate);
    std::string record;
    for (int p = 1; p <= pages; ++p) {
        record.clear();
        con::read_record(1, ReceivingPageRecord(p), record);
        list.PageSummaries[size_t(p)] = GetPageSummary(record);
    }
    con::file_close(1);
}

// Rows past the last page are left as they are, showing only the separators. The scroll bar is
// redrawn on every row, so the old thumb is always cleared.
void DrawListRows() {
    const auto& list = page_list();
    const int pages = state().PageCount;
    const int highlighted = list.ListTop + list.ListRow - 1;
    const int thumb = ListThumbRow(highlighted, pages);
    for (int i = 1; i <= kListRows; ++i) {
        SetRowColours(i == list.ListRow);
        const int page = list.ListTop + i - 1;
        // This also guards against a PageCount that has grown since the summaries were read.
        if (page <= pages && size_t(page) < list.PageSummaries.size())
            common::PutClippedText(i + kFirstRow - 1, 6,
                                   PageRowText(list.PageSummaries[size_t(page)]));
        SetRowColours(false);
        common::PutClippedText(i + kFirstRow - 1, kThumbColumn,
                               std::string(1, static_cast<char>(i == thumb ? 219 : 176)));
    }
}

}  // namespace

std::string PageRowText(const PageSummary& page) {
    std::string row = con::format_using(
        RowPicture(), {page.invoice, page.page, page.vendor, page.date, page.time});
    // A number too wide for its place makes the row longer; the frame and the scroll bar
    // keep their columns.
    if (row.size() > size_t(kRowWidth)) row.resize(size_t(kRowWidth));
    return row;
}

int ListThumbRow(int highlighted_page, int page_count) {
    // Otherwise the page is scaled to 0-19 and rounded with the current rounding mode, which
    // defaults to half to even. With 40 pages, page 21 gives 20/40*19 = 9.5, which rounds to 10,
    // so row 11. Page 40 gives 18.525, which rounds to 19, so row 20.
    if (page_count <= 0) return 1;
    return static_cast<int>(std::nearbyint(double(highlighted_page - 1) / page_count * 19)) + 1;
}

Step ReceivingPageList() {
    auto& st = state();
    auto& list = page_list();
    auto& sh = common::shared();
    if (st.PageCount <= 0) return Step::HeaderFresh;

    DrawListScreen();
    ReadPageSummaries();
    // CurrentPage 0 marks a new page; the save then appends it after the last record instead of
    // writing over a loaded page.
    st.CurrentPage = 0;
    list.ListRow = 1;
    list.ListTop = 1;
    DrawListRows();
    for (;;) {
        common::GetKeyPolling(0);
        switch (sh.KeyCode) {
            case common::keycode::Enter: return Step::OpenListedPage;
            case common::keycode::Esc: return Step::CheckPageFile;
            case common::keycode::Tab:
                // Under menu choice 1, [TAB] only sounds the error tone and the list stays.
                if (st.MenuChoice != 1) return Step::HeaderFresh;
                common::ErrorSound();
                break;
            default:
                common::MoveListCursor(sh.KeyCode, kListRows, st.PageCount, list.ListTop,
                                       list.ListRow);
                break;
        }
        DrawListRows();
    }
}

Step OpenListedPage() {
    auto& st = state();
    const auto& list = page_list();
    st.HeaderFields = {};
    // After the disk-error dialog's choices 1 and 2 the table may still be closed: the lines
    // then load without descriptions.
    const bool table_open = common::OpenStockTable();

    // For example, ListTop 21 and ListRow 3 give page 23, read from record 24. Because CurrentPage
    // is not zero, the save writes the page back over that record.
    const int page = list.ListTop + list.ListRow - 1;
    st.CurrentPage = page;
    const PageSummary summary =
        size_t(page) < list.PageSummaries.size() ? list.PageSummaries[size_t(page)] : PageSummary{};
    st.HeaderFields[1] = summary.vendor;
    st.HeaderFields[2] = con::number_text(summary.invoice);
    st.HeaderFields[3] = con::number_text(summary.page);

    // LoadPageLines reads from this open file 1 and closes it itself.
    common::OpenDataFile(1, kPageRecordBytes, 1, st.PageExtension, "", con::Create::NoCreate);
    con::beep_tone();
    LoadPageLines(ReceivingPageRecord(page), table_open);
    return Step::EditorCommon;
}

}  // namespace receive
