// The stock table viewer's screen: the two column layouts, the list of 15 rows under its
// heading, the chart area under the list, the key legend and the slot counter.
#include <algorithm>
#include <string>
#include <vector>

#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "console/cp437.h"
#include "console/files.h"
#include "console/numtext.h"
#include "console/screen.h"
#include "receive/stock_viewer.h"

namespace receive::viewer {

namespace {

constexpr char kBar = '\xB3';         // │
constexpr char kHorizontal = '\xC4';  // ─

// A picture text field of `width` characters, the two backslashes included.
std::string text_field(int width) {
    // The width counts both backslashes: 14 gives a backslash, 12 blanks and a backslash.
    return "\\" + std::string(static_cast<size_t>(width - 2), ' ') + "\\";
}

std::string cp437(const char* utf8) { return con::utf8_to_cp437(utf8); }

const char* const kLegend =
    "[ ],[ ],[HOME],[END],[PAGE]=Move [TAB]=Other [F1]=Search [ENTER]=Use [ESC]=Quit";

void row_colours(bool highlighted) {
    // The highlighted row is 15 on 5 in colour and 0 on 7 in monochrome; other rows are 15 on 1
    // and 7 on 0.
    common::SetLook({15, highlighted ? 5 : 1}, {highlighted ? 0 : 7, highlighted ? 7 : 0});
}

// Prints list row r from the record in file 2's buffer.
void print_list_row(const ViewerState& v) {
    const common::StockFieldsView& f = common::stock().StockFields;
    const std::string number = f.text(8);
    // Only the right 14 characters are kept, so a 16-character number loses its first two.
    const std::string stock14 = number.size() > 14 ? number.substr(number.size() - 14) : number;
    // Field 1 holds hundredths, which are scaled by PriceFactor: 1250 with a factor of 1 prints as
    // 12.5 through priceMask.
    const double price = f.value(1) / 100 * common::stock().PriceFactor;
    std::vector<con::UsingValue> values{stock14, f.text(0), price, f.value(2)};
    if (v.layout == 0) {
        // The byte codes of fields 5 and 6 index nameTable directly: column 0 holds category
        // names, column 1 vendor names.
        values.emplace_back(v.nameTable[static_cast<size_t>(f.byte_code(5))][0]);
        values.emplace_back(v.nameTable[static_cast<size_t>(f.byte_code(6))][1]);
    } else {
        values.emplace_back(f.text(12));
    }
    // The values must follow the picture's field order: stock number, description, price, tax
    // rate, then either the two names or the vendor stock number.
    con::print_using_string(v.layoutLines[5][static_cast<size_t>(v.layout)], values);
}

}  // namespace

void BuildLayoutLines(ViewerState& v) {
    const std::string bar(1, kBar);
    auto& L = v.layoutLines;
    L[1][0] =
        cp437("─┤     ├──────┬────────────────────────┬───────┬─┬─────────────┬────────────────");
    L[1][1] =
        cp437("─┤     ├──────┬────────────────────────┬───────┬─┬──────────────────────────────");
    L[2][0] =
        cp437("  STOCK NUMBER│DESCRIPTION             │PRICE  │T│CATEGORY     │VENDOR          ");
    L[2][1] =
        cp437("  STOCK NUMBER│DESCRIPTION             │PRICE  │T│VENDOR STOCK NUMBER           ");
    L[3][0] =
        cp437("──────────────┼────────────────────────┼───────┼─┼─────────────┼────────────────");
    L[3][1] =
        cp437("──────────────┼────────────────────────┼───────┼─┼──────────────────────────────");
    // Both layouts share these first four columns, with widths 14, 24, the price mask and 1,
    // matching the heading's STOCK NUMBER, DESCRIPTION, PRICE and T.
    const std::string front =
        text_field(14) + bar + text_field(24) + bar + v.priceMask + bar + "#" + bar;
    L[5][0] = front + text_field(13) + bar + text_field(16);
    L[5][1] = front + text_field(30);
    L[6][0] =
        cp437("┌─────────────┴────────────────────────┴───────┴─┴─────────────┴───────────────┐");
    L[6][1] =
        cp437("┌─────────────┴────────────────────────┴───────┴─┴─────────────────────────────┐");
}

int RowsShown(const ViewerState& v) {
    const int slots = common::stock().StockSlots;
    // With 20 slots, topSlot 10 shows 11 rows; topSlot 30 shows none.
    return std::clamp(slots - v.topSlot + 1, 0, kListRows);
}

void KeepListInTable(ViewerState& v) {
    const int slots = common::stock().StockSlots;
    // The last top slot that still fills the list; 1 for a table of 15 slots or fewer.
    const int last_top = std::max(1, slots - (kListRows - 1));
    if (v.topSlot > last_top) {
        // Move back so the last row shows the last slot, the highlight on the slot that
        // topSlot named.
        v.highlightRow = v.topSlot - last_top + 1;
        v.topSlot = last_top;
    }
    if (v.topSlot < 1) v.topSlot = 1;
    // A highlightRow of 0 is left alone so the search menu's "no highlight" state survives; the
    // max keeps row 1 for an empty table.
    if (v.highlightRow != 0)
        v.highlightRow = std::clamp(v.highlightRow, 1, std::max(1, RowsShown(v)));
}

void DrawStockList(ViewerState& v) {
    const size_t layout = static_cast<size_t>(v.layout);
    // The heading is redrawn only when the layout changes; the initial drawnLayout of 2 forces the
    // first drawing.
    if (v.layout != v.drawnLayout) {
        common::SetNormalColours();
        for (size_t n = 1; n <= 3; ++n)
            common::PutClippedText(static_cast<int>(n), 1, v.layoutLines[n][layout]);
        v.drawnLayout = v.layout;
    }
    KeepListInTable(v);
    const int shown = RowsShown(v);
    if (v.highlightRow > shown) v.stockNumber = 0;  // a table without slots
    // One read covers every shown row, so each row below only picks its slot out of that read.
    ReadSlots(v.topSlot, shown);                    // given up: the rows show zero bytes
    for (int r = 1; r <= kListRows; ++r) {
        v.rowSlot = v.topSlot + r - 1;
        const bool highlighted = r == v.highlightRow && r <= shown;
        con::locate_cursor(r + 3, 1);
        row_colours(highlighted);
        if (r > shown) {
            // Past the table's last slot: an empty row, nothing read.
            con::print_raw(std::string(80, ' '));
            continue;
        }
        UseSlot(v.rowSlot);
        // Only the highlighted row sets stockNumber, so the value returned always matches the row
        // the user sees marked.
        if (highlighted) v.stockNumber = common::stock().StockFields.value(8);
        print_list_row(v);
    }
    common::SetNormalColours();
    common::PutClippedText(19, 1, v.layoutLines[6][layout]);
}

void DrawViewerLegend() {
    common::PutClippedText(25, 1, kLegend);
    // Row 24 becomes the frame's bottom edge: a corner, 78 horizontal lines and a corner, 80
    // characters in all.
    common::PutClippedText(24, 1, std::string(1, '\xC0') + std::string(78, kHorizontal) + '\xD9');
}

void ShowTaxChart(ViewerState& v) {
    // The area is cleared only when another chart was on it; chartKind 4 marks the tax chart as
    // drawn.
    if (v.chartKind != 4) ClearChartArea();
    v.chartKind = 4;
    common::PutClippedText(20, 13, "Tax rates. Enter the proper tax rate for this item.");
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= 4; ++c) {
            // n = r + 2c puts the even rates 0 to 8 on row 21 and the odd rates 1 to 9 on row 22,
            // five to a row and 15 columns apart.
            const int n = r + 2 * c;
            con::locate_cursor(21 + r, 15 * c + 5);
            con::print_using_string(
                "# = ##.###", {n, static_cast<double>(v.rateTable[static_cast<size_t>(n)]) / 1000});
        }
}

void ClearChartArea() {
    // The horizontal run restores part of the frame line at row 24 before the four chart rows are
    // blanked.
    common::PutClippedText(24, 10, std::string(60, kHorizontal));
    for (int row = 20; row <= 23; ++row) common::PutClippedText(row, 2, std::string(78, ' '));
}

void DrawSlotCounter(const ViewerState& v) {
    common::SetLook({-1, 5}, {0, common::shared().MonoForeground});
    con::locate_cursor(1, 3);
    // The counter shows the highlighted slot: topSlot 26 with highlightRow 5 shows 30.
    con::print_using_string("#####", {v.topSlot + v.highlightRow - 1});
}

}  // namespace receive::viewer
