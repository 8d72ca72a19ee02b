// The page editor's field loop: the stock number and the pieces of each line are typed in
// numeric entry fields (edit mode) or the page is only scrolled (view mode); the keys that
// end an entry move the cursor, total the page, save it or leave.
#include "receive/page_editor.h"

#include <cstdint>
#include <limits>
#include <string>

#include "common/errorsound.h"
#include "common/keyreader.h"
#include "common/keys.h"
#include "common/list_cursor.h"
#include "common/look.h"
#include "common/numentry.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "console/console.h"
#include "receive/page_list.h"
#include "receive/state.h"
#include "receive/steps.h"
#include "receive/stock_viewer.h"
#include "receive/vendor_lookup.h"

namespace receive {

namespace {

constexpr int kStockColumn = 28;
constexpr int kPiecesColumn = 43;
constexpr int kStar = '*';

int32_t ClampToInt32(double value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void ClearLines() {
    auto& st = state();
    st.LineStock.fill(0);
    st.LinePieces.fill(0);
    st.LineText.fill("");
}

// The stock table for a number's check. One that is not open (its folder was gone when the
// editor opened it) is opened again under the disk-error dialog, whose choice 1 tries
// again; after any other choice it stays closed until the next check tries once more.
bool StockTableOpen() {
    if (con::file_is_open(common::kStockFile)) return true;
    auto& sh = common::shared();
    do {
        sh.ErrorFlag = 0;
        if (common::OpenStockTable()) return true;
    } while (sh.ErrorFlag == 1);
    return false;
}

enum class StockCheck { Found, NotFound, Unread };

// The item of a stock number, looked up in the stock table; its records read through the
// bounded read, so that a share that does not answer costs one bound and the console's
// error box (Unread: the number is not known to be missing). Without an open table no
// number can be found.
StockCheck LookUpStockNumber(double stock_number, std::string& description) {
    if (!StockTableOpen()) return StockCheck::NotFound;
    bool unread = false;
    const int slot = common::FindStockRecord(stock_number, unread, viewer::ReadSlotRaising);
    if (unread) return StockCheck::Unread;
    if (slot == 0) return StockCheck::NotFound;
    description = common::stock().StockFields.text(0);
    return StockCheck::Found;
}

void ShowInvalidStockNumber() {
    common::SetLook({31, -1}, {0, common::shared().MonoForeground});
    common::PutClippedText(con::screen().cursor_row(), 53, "INVALID STOCK NUMBER!!!!!");
    common::ErrorSound();
    common::ErrorSound();
    common::SetLook({15, -1}, {7, 0});
}

// One entry in the field of the current line, its look-ups, and the field stored. Returns
// false when the stock number typed or brought is not in the stock table, or its record
// could not be read: the entry then starts again on the same field.
bool EnterCurrentField() {
    auto& st = state();
    auto& ed = page_editor();
    const size_t line = size_t(ed.CurrentLine());
    const bool stock_field = ed.Column == 1;
    int row = ed.CursorRow + kFirstLineRow - 1;

    std::string mask;
    int whole = 0, decimals = 0;
    double value = 0;
    if (stock_field) {
        mask = "##############";
        value = st.LineStock[line];
    } else {
        const int pieces = st.LinePieces[line];
        if (pieces % 1000 == 0) {
            mask = "#####";
            whole = pieces / 1000;
        } else {
            mask = "#####.###";
            whole = pieces;
        }
        decimals = 1;
    }
    int key = 1, fresh = 0;
    common::EnterNumber(stock_field ? kStockColumn : kPiecesColumn, row, mask, whole, key, fresh,
                        decimals, value);
    ed.LastKey = key;
    double result = stock_field ? value : whole;

    if (key == kStar && stock_field) {
        VendorStockLookup(row, value);
        result = value;
        DrawPageScreen();
    } else if (key == con::pc::F1) {
        StockTableViewer(value, common::stock().StockIndexText);
        if (stock_field) result = value;
        DrawPageScreen();
    }

    if (!stock_field) {
        st.LinePieces[line] = decimals == 1 ? ClampToInt32(result) : ClampToInt32(result * 1000);
        return true;
    }
    st.LineStock[line] = result;
    if (result == 0) {
        st.LineText[line].clear();
        st.LinePieces[line] = 0;
        return true;
    }
    switch (LookUpStockNumber(result, st.LineText[line])) {
        case StockCheck::Found: return true;
        // The read's box has said why: the same field again, the number kept for a new try.
        case StockCheck::Unread: return false;
        case StockCheck::NotFound: break;
    }
    ShowInvalidStockNumber();
    return false;
}

void ShowPageTotal() {
    const auto& st = state();
    long long total = 0;
    for (int k = 1; k <= kLinesPerPage; ++k) total += st.LinePieces[size_t(k)];
    common::PutClippedText(22, 5, con::format_using("#######.###", double(total) / 1000));
}

// The last key's effect. Returns true with `next` set when the editor is left.
bool ActOnKey(Step& next) {
    auto& st = state();
    auto& ed = page_editor();
    const bool inventory = state().InventoryMode != 0;
    int key = ed.LastKey;
    if (key == common::ctl::Enter) {
        if (++ed.Column != 3) return false;
        ed.Column = 1;
        key = con::pc::Down;
    }
    switch (key) {
        case common::ctl::Tab:
            // The header form belongs to receiving pages; a count slip has no page name.
            if (!PageEditable() || inventory) {
                common::ErrorSound();
                return false;
            }
            con::file_close(common::kStockFile);
            st.CurrentHeaderField = 1;
            next = Step::HeaderChange;
            return true;
        case common::ctl::Esc:
            con::file_close(common::kStockFile);
            if (inventory) next = Step::CountSlipMap;
            else next = st.CurrentPage == 0 ? Step::HeaderFresh : Step::PageList;
            return true;
        case con::pc::F4: ShowPageTotal(); return false;
        case con::pc::F3:
            if (!PageEditable()) {
                common::ErrorSound();
                return false;
            }
            con::file_close(common::kStockFile);
            next = Step::SavePage;
            return true;
        case con::pc::Right:
        case con::pc::Left: ed.Column = 3 - ed.Column; return false;
        default:
            common::MoveListCursor(key, kWindowRows, kLinesPerPage, ed.TopLine, ed.CursorRow);
            return false;
    }
}

}  // namespace

Step PageEditor(Step entry) {
    auto& ed = page_editor();
    auto& sh = common::shared();
    if (entry == Step::EditorNewPage) {
        ClearLines();
        page_list().PageSummaries.clear();
    }
    DrawPageScreen();
    // Under the disk-error handler; after its choices 1 and 2 the table may stay closed,
    // and then no stock number is found.
    common::OpenStockTable();
    ed.CursorRow = 1;
    ed.TopLine = 1;
    DrawPageLines();
    ed.Column = 1;

    const bool edit = PageEditable();
    for (;;) {
        if (edit) {
            if (!EnterCurrentField()) continue;
        } else {
            common::GetKeyPolling(0);
            ed.LastKey = sh.KeyCode;
        }
        Step next = Step::EditorCommon;
        if (ActOnKey(next)) return next;
        DrawPageLines();
    }
}

}  // namespace receive
