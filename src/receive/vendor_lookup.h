// Finding a stock item by a piece of its vendor stock number, from the stock-number cell
// of the page editor.
#pragma once

#include <string>

namespace receive {

// The user types a search text in the page editor's left-hand panel (column 4, rows 6-7);
// the stock table (file 2, StockFields bound, StockSlots set) is walked slot by slot, and
// each item whose vendor stock number, upper-cased, holds the text is shown on screen row
// `row` (stock number at column 28, description at column 53) for the user to take ("1" or
// [ENTER]), to look further ("2"), to give up ("3" or [ESC], back to the text) or to open
// a six-row list of the table at the hit ([F1]). [F1] in the text field opens the stock
// table viewer instead. "NOT FOUND" only after the rest of the table was read: a slot that
// cannot be read (its failure shown as the read reports it) goes back to the text.
// `stock_number` on return: the chosen item's stock number; 0 after [ESC] in the text
// field; the viewer's result after [F1] there; unchanged after [ESC] in the list.
// Draws over the page editor's screen, which the caller draws again.
void VendorStockLookup(int& row, double& stock_number);

// Whether a stored vendor stock number holds the search text: the stored number is
// upper-cased (a-z only), the search text is taken as it stands.
bool VendorStockMatches(const std::string& vendor_stock, const std::string& search);

// One row of the six-row list (78 characters, written from column 2): a blank, the right
// 13 characters of the stock number text, the description (24), the price text / 100 in
// "####.##" and the vendor stock number (30), separated by character 179.
std::string VendorListRow(const std::string& stock_number_text, const std::string& description,
                          const std::string& price_text, const std::string& vendor_stock);

}  // namespace receive
