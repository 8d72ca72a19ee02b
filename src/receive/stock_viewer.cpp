// The stock table viewer: its opening (write test, stock table, store or category file,
// first drawing) and its key loop.
#include "receive/stock_viewer.h"

#include <string>
#include <utility>

#include "common/datafile.h"
#include "common/keyreader.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "common/storefile.h"
#include "console/files.h"
#include "console/screen.h"
#include "common/probe_file.h"

namespace receive {

namespace viewer {

namespace {

// Takes the names and tax rates from the store file when the .POS file opens under the silent
// handler, otherwise from the category file; without a store file the seventh column stays hidden.
void read_names_and_rates(ViewerState& v) {
    common::Shared& sh = common::shared();
    common::arm_silent_handler();
    sh.ErrorFlag = 0;
    // This open is only a test: the file is closed at once, and ErrorFlag records whether it
    // exists.
    common::OpenDataFile(kProbeFile, common::kStoreRecordLength, 3, ".POS", sh.DataFileName);
    con::file_close(kProbeFile);
    common::disarm_handlers();

    common::StoreFile store;
    if (sh.ErrorFlag == 0) {
        common::ReadViewerStoreFile(store);
        v.seventhColumnFlag = store.SeventhColumnFlag;
    } else {
        common::ReadCategoryFile(store);
        v.seventhColumnFlag = 0;
    }
    // Each row of nameTable takes a category name in column 0 and a vendor name in column 1, both
    // from the same index.
    for (size_t k = 0; k < v.nameTable.size(); ++k) {
        v.nameTable[k][0] = store.CategoryNames[k];
        v.nameTable[k][1] = store.VendorNames[k];
    }
    v.rateTable = store.TaxRates;
}

void clear_for_opening() {
    common::SetLook({15, 7}, {});
    con::cls_screen();
    common::SetLook({15, 5}, {});
}

// One pass of the key loop for a key that did not leave the viewer.
void handle_key(ViewerState& v) {
    const int slots = common::stock().StockSlots;
    // The highlight is switched off while the search menu is drawn over the list, then restored to
    // its saved row.
    if (v.key == common::keycode::F1) {
        v.savedRow = v.highlightRow;
        v.highlightRow = 0;
        DrawStockList(v);
        SearchMenu(v);
        ClearChartArea();
        v.highlightRow = v.savedRow;
    }
    common::SetNormalColours();
    if (v.key == common::keycode::PgUp) {
        v.topSlot -= kListRows;
        if (v.topSlot < 1) v.topSlot = 1;
        DrawStockList(v);
    }
    if (v.key == common::keycode::PgDn) {
        v.topSlot += kListRows;
        // Clamps so the last page still fills the list: with 500 slots, the top stops at 500 -
        // (kListRows - 1).
        if (v.topSlot > slots - (kListRows - 1)) v.topSlot = slots - (kListRows - 1);
        DrawStockList(v);
    }
    if (v.key == common::keycode::Home) {
        v.topSlot = 1;
        v.highlightRow = 1;
        DrawStockList(v);
    }
    if (v.key == common::keycode::End) {
        v.topSlot = LastUsedSlot();
        v.highlightRow = 1;
        DrawStockList(v);
    }
    if (v.key == common::keycode::Right) {
        ++v.cellColumn;
        // Cells run from 1 to 9; column 7 is skipped both ways when the store has no seventh
        // column, so Right from 6 lands on 8.
        if (v.cellColumn == 7 && v.seventhColumnFlag == 0) v.cellColumn = 8;
    }
    // Moving right past column 9 wraps to column 1 on the next row, which the checks below then
    // scroll or clamp like Down.
    if (v.cellColumn == 10) {
        v.cellColumn = 1;
        ++v.highlightRow;
    }
    if (v.key == common::keycode::Left) {
        --v.cellColumn;
        if (v.cellColumn == 7 && v.seventhColumnFlag == 0) v.cellColumn = 6;
    }
    // Moving left past column 1 wraps to 9 on the same row.
    if (v.cellColumn == 0) v.cellColumn = 9;
    if (v.key == common::keycode::Up) --v.highlightRow;
    // Above the first row, the list scrolls up one slot, or the row is held at 1 when slot 1 is
    // already on top.
    if (v.highlightRow == 0 && v.topSlot > 1) {
        --v.topSlot;
        v.highlightRow = 1;
        DrawStockList(v);
    }
    if (v.highlightRow == 0) v.highlightRow = 1;
    if (v.key == common::keycode::Down) ++v.highlightRow;
    if (v.highlightRow == kListRows + 1) {
        // Below the last row, the list scrolls down one slot while slots remain beyond the bottom;
        // otherwise the highlight stays on the last row.
        if (v.topSlot + (kListRows - 1) < slots) {
            ++v.topSlot;
            v.highlightRow = kListRows;
            DrawStockList(v);
        }
        v.highlightRow = kListRows;
    }
    // Every pass redraws the list and the slot counter, even after a branch above has already
    // drawn it.
    DrawStockList(v);
    DrawSlotCounter(v);
}

}  // namespace

void ProbeDataDrive() {
    common::Shared& sh = common::shared();
    common::arm_disk_error_handler();
    sh.ErrorFlag = 0;
    bool created = false;
    const std::string probe = common::CreateProbeFile(sh.DataDrive, "TEST.TMP", created);
    if (created) common::DeleteProbeFile(probe);
    // Cleared again so a failed probe leaves no error for the callers.
    sh.ErrorFlag = 0;
}

void OpenViewer(ViewerState& v) {
    StartViewerKey();
    clear_for_opening();
    ProbeDataDrive();
    common::OpenStockTable();
    read_names_and_rates(v);

    common::SetNormalColours();
    con::cls_screen();
    v.searchFrom = 1;
    v.priceMask = "####.##";
    common::MaskDecimalPoint(v.priceMask);
    BuildLayoutLines(v);
    v.highlightRow = 1;
    v.topSlot = 1;
    v.drawnLayout = 2;
    DrawStockList(v);

    for (int row = 20; row <= 23; ++row) {
        con::locate_cursor(row, 1);
        con::print_raw("\xB3");
        con::locate_cursor(row, 80);
        con::print_raw("\xB3");
    }
    DrawViewerLegend();
    con::locate_cursor(25, 2);
    con::print_raw("\x18");
    con::locate_cursor(25, 6);
    con::print_raw("\x19");
    DrawSlotCounter(v);
}

void ViewerKeyLoop(ViewerState& v) {
    static const int kNoClock = 0;
    for (;;) {
        common::GetKeyPolling(kNoClock);
        StartViewerKey();
        v.key = common::shared().KeyCode;
        if (v.key == common::keycode::Tab) {
            // Tab flips the layout between 0 and 1 and redraws.
            v.layout = 1 - v.layout;
            DrawStockList(v);
        }
        // Enter returns whatever stockNumber holds; Esc returns 0.
        if (v.key == common::keycode::Enter) return;
        if (v.key == common::keycode::Esc) {
            v.stockNumber = 0;
            return;
        }
        handle_key(v);
    }
}

}  // namespace viewer

namespace {

// Puts the caller's index in StockIndexText for one call of the viewer, when the caller
// passed another text than StockIndexText itself.
class IndexInPlace {
public:
    explicit IndexInPlace(const std::string& index) {
        std::string& shared = common::stock().StockIndexText;
        // Nothing is swapped when the caller passed StockIndexText itself; otherwise the shared
        // text is set aside and restored by the destructor when the viewer call ends.
        if (&index == &shared) return;
        saved_ = std::move(shared);
        shared = index;
        swapped_ = true;
    }
    ~IndexInPlace() {
        if (swapped_) common::stock().StockIndexText = std::move(saved_);
    }
    IndexInPlace(const IndexInPlace&) = delete;
    IndexInPlace& operator=(const IndexInPlace&) = delete;

private:
    std::string saved_;
    bool swapped_ = false;
};

}  // namespace

void StockTableViewer(double& stockNumber, const std::string& index) {
    IndexInPlace in_place(index);
    viewer::ViewerState v;
    v.stockNumber = stockNumber;
    viewer::OpenViewer(v);
    viewer::ViewerKeyLoop(v);
    stockNumber = v.stockNumber;
}

}  // namespace receive
