// The viewer's search menu and its searches: the menu in the chart area, the entry of each
// criterion, the repeat of the last search, and the chart of category or vendor names over
// the right half of the list.
#include <algorithm>
#include <string>

#include "common/errorsound.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/numentry.h"
#include "common/screen_field.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "common/textblock.h"
#include "console/cp437.h"
#include "console/keyboard.h"
#include "console/numtext.h"
#include "console/screen.h"
#include "receive/receive_texts.h"
#include "receive/stock_viewer.h"

namespace receive::viewer {

namespace {

// The menu's choices: 1 looks up a stock number, 8 repeats the last search and 9 leaves the menu.
// Choices 2 to 7 are the scan kinds that RecordMatches tests: 2 description, 3 price, 4 category,
// 5 vendor, 6 tax rate and 7 vendor stock number.
constexpr int kStockNumberKind = 1, kRepeat = 8, kLeaveMenu = 9;

// Clears searchText, so a new text search opens on an empty field. repeat_search puts the text
// back from lastSearchText.
void draw_menu(ViewerState& v) {
    common::SetNormalColours();
    common::PutClippedText(25, 1, std::string(80, ' '));
    common::PutClippedText(25, 28, "Press [ESC] to cancel search.");
    ClearChartArea();
    v.searchText.clear();
    common::PutClippedText(20, 3, "Search by...");
    // The text block is loaded on first use only. The four rows 20 to 23 each take the next line
    // of the SearchMenu block.
    if (!common::text_has("SearchMenu")) LoadReceiveTexts();
    common::text_restore("SearchMenu");
    for (int row = 20; row <= 23; ++row) common::PutClippedText(row, 16, common::text_read());
    DrawSlotCounter(v);
    common::SetNormalColours();
}

// The menu's own key: digits 1-9 give their value, every other key 0.
int choice_of(const con::KeyString& key) {
    // Only a one-character key can choose, so a key that is longer than one character always gives
    // 0.
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '9') return key[0] - '0';
    return 0;
}

// The numeric entries share one call form: a fresh start, no decimals switch.
void enter_number(int column, int row, const char* picture, int& whole, ViewerState& v,
                  double& value) {
    std::string mask = picture;
    int fresh = 1, decimals = 0;
    common::EnterNumber(column, row, mask, whole, v.entryKey, fresh, decimals, value);
}

// The short form, for entries whose result is the whole number alone: the double that EnterNumber
// fills is discarded.
void enter_number(int column, int row, const char* picture, int& whole, ViewerState& v) {
    double value = 0;
    enter_number(column, row, picture, whole, v, value);
}

// The scan of the price, tax rate and text kinds: the list moves only on a hit.
void scan_and_show(ViewerState& v) {
    // The scan starts behind v.searchFrom. No match, or a scan that was given up, gives 0, and the
    // list stays where it was.
    const int h = ScanStockTable(v, v.lastSearch);
    if (h == 0) return;
    v.hitSlot = h;
    ShowSearchHit(v);
}

void look_up_stock_number(ViewerState& v) {
    // FindStockRecord leaves hitSlot at 0 when no record has that number. On a hit, ShowSearchHit
    // moves searchFrom to the found slot.
    common::FindStockRecord(v.searchNumber, v.hitSlot);
    if (v.hitSlot == 0) {
        ClearChartArea();
        return;
    }
    ShowSearchHit(v);
}

void search_stock_number(ViewerState& v) {
    common::PutClippedText(21, 25, "Enter stock number:");
    v.entryKey = 2;
    int scratch = 0;
    // Only [ENTER] goes on and only [ESC] cancels. Any other key that ends the entry starts the
    // entry again.
    do {
        enter_number(45, 21, "##############", scratch, v, v.searchNumber);
        if (v.entryKey == common::ctl::Esc) {
            ClearChartArea();
            return;
        }
    } while (v.entryKey != common::ctl::Enter);
    // A stock number of 0 is taken as nothing typed, and no look-up is made.
    if (v.searchNumber == 0) {
        ClearChartArea();
        return;
    }
    look_up_stock_number(v);
}

void search_text(ViewerState& v) {
    const bool description = v.lastSearch == 2;
    for (;;) {
        if (description) common::PutClippedText(22, 30, "Enter description");
        else common::PutClippedText(22, 26, "Enter vendor stock number");
        // The search text in 15 on 3 until [ENTER] or [ESC].
        common::ScreenField field({.column = description ? 27 : 24,
                                   .row = 21,
                                   .length = description ? 24 : 30,
                                   .back = 3},
                                  v.searchText);
        const int ending = field.EditAndFinish();
        v.searchText = common::TrimBlanks(field.text);
        // lastSearchText is taken after every edit, so a repeat search uses the text the last edit
        // ended with.
        v.lastSearchText = v.searchText;
        // [ESC] on a field that holds text empties the field and edits it again. A second [ESC],
        // on the now empty field, leaves with no scan.
        if (ending == common::ending::Esc && !v.searchText.empty()) {
            v.searchText.clear();
            continue;
        }
        break;
    }
    // An empty text would match nothing, because contains_upper returns false for it, so the scan
    // is skipped.
    if (v.searchText.empty()) {
        ClearChartArea();
        return;
    }
    scan_and_show(v);
}

void search_price(ViewerState& v) {
    common::PutClippedText(21, 30, "Enter price:");
    v.entryKey = 2;
    // Price has no loop: any ending key other than [ESC] scans with the value entered.
    enter_number(43, 21, "####.##", v.searchValue, v);
    if (v.entryKey == common::ctl::Esc) {
        ClearChartArea();
        return;
    }
    scan_and_show(v);
}

void search_tax_rate(ViewerState& v) {
    // The tax chart is drawn before the one-digit entry in row 23, so the rates are visible while
    // one is typed.
    ShowTaxChart(v);
    common::PutClippedText(23, 28, "Tax rate chart:");
    v.entryKey = 3;
    enter_number(44, 23, "#", v.searchValue, v);
    if (v.entryKey == common::ctl::Esc) {
        ClearChartArea();
        return;
    }
    scan_and_show(v);
}

// Scans for the category or vendor; with or without a match the list goes to the last hit.
void scan_names(ViewerState& v) {
    const int h = ScanStockTable(v, v.lastSearch);
    // The name chart covered the list's header rows. They are put back before ShowSearchHit
    // redraws the list over the chart.
    RestoreListHeader(v);
    // With no match, hitSlot keeps the previous hit, so the list returns to it.
    if (h != 0) v.hitSlot = h;
    ShowSearchHit(v);
}

void search_category_or_vendor(ViewerState& v) {
    // Makes sure there is a slot to show when [ESC] or a failed scan returns to the list.
    if (v.hitSlot == 0) v.hitSlot = 1;
    const std::string word = v.lastSearch == 4 ? "Category" : "Vendor";
    v.searchChartPage = 0;
    con::locate_cursor(2, 40);
    // Rows 1 to 3 from column 40 become the chart's heading, written as code page 437 box-drawing
    // bytes.
    con::print_using_string(con::utf8_to_cp437("│NO. \\             \\ NO. \\             \\"),
                            {word, word});
    common::PutClippedText(1, 40, std::string(1, '\xC2') + std::string(38, '\xC4'));
    common::PutClippedText(3, 40, con::utf8_to_cp437("┼───┬───────────────┬───┬───────────────"));
    ShowNameChart(v);
    common::PutClippedText(21, 6, "Enter " + word + " number:");
    v.entryKey = 2;
    for (;;) {
        enter_number(29, 21, "###", v.searchValue, v);
        // Both the number_value field test and name_of reach only 0 to 255. Any other value beeps
        // and the entry is opened again.
        if (v.searchValue < 0 || v.searchValue > 255) {
            common::ErrorSound();
            continue;
        }
        // Turns the chart page, then takes the entry again. From page 0, [PgUp] makes the page -1,
        // and ShowNameChart resets it to 0 without redrawing.
        if (v.entryKey == con::pc::PgUp || v.entryKey == con::pc::PgDn) {
            v.searchChartPage += v.entryKey == con::pc::PgUp ? -1 : 1;
            ShowNameChart(v);
            continue;
        }
        // [ESC] restores the header and returns the list to the last hit without scanning.
        if (v.entryKey == common::ctl::Esc) {
            RestoreListHeader(v);
            ShowSearchHit(v);
            return;
        }
        if (v.entryKey == common::ctl::Enter) break;
    }
    scan_names(v);
}

void repeat_search(ViewerState& v) {
    switch (v.lastSearch) {
        // Uses the number kept in searchNumber, so the same slot is found again.
        case 1: look_up_stock_number(v); break;
        case 2:
        case 7:
            // The text is restored from lastSearchText because draw_menu cleared searchText. Scans
            // start behind the last hit, so a repeat finds the next match.
            v.searchText = v.lastSearchText;
            if (v.searchText.empty()) return;
            scan_and_show(v);
            break;
        case 3:
        case 6: scan_and_show(v); break;
        case 4:
        case 5: scan_names(v); break;
        // A lastSearch of 0, meaning no search has been made yet, does nothing.
        default: break;
    }
}

}  // namespace

void SearchMenu(ViewerState& v) {
    const int slots_room = kListRows - 1;
    for (;;) {
        draw_menu(v);
        for (;;) {
            // An empty key string is ignored.
            const con::KeyString key = con::wait_key(con::KeyQueue::kNoTimeout);
            if (key.empty()) continue;
            // Clears the given-up flag on each key: a read given up under an earlier key no longer
            // makes this key's reads fail at once.
            StartViewerKey();
            v.searchChoice = choice_of(key);
            const int code = con::ext_code(key);
            const int slots = common::stock().StockSlots;
            if (key == con::KeyString(1, common::ctl::Esc) || v.searchChoice == kLeaveMenu) {
                DrawViewerLegend();
                return;
            }
            // The top moves by one page. It is held to 1 going up, and to slots - (kListRows - 1)
            // going down, so the last page ends at the last slot. searchFrom follows the top.
            if (code == con::pc::PgUp || code == con::pc::PgDn) {
                v.topSlot += code == con::pc::PgUp ? -kListRows : kListRows;
                if (code == con::pc::PgUp && v.topSlot < 1) v.topSlot = 1;
                if (code == con::pc::PgDn && v.topSlot > slots - slots_room)
                    v.topSlot = slots - slots_room;
                KeepListInTable(v);
                v.searchFrom = v.topSlot;
                DrawStockList(v);
                break;
            }
            if (code == con::pc::Home || code == con::pc::End) {
                // [END] puts the last slot whose field 8 is non-zero at the top of the list.
                // searchFrom is left unchanged.
                v.topSlot = code == con::pc::Home ? 1 : LastUsedSlot();
                v.highlightRow = 1;
                DrawStockList(v);
                break;
            }
            // After any search the chart area is cleared, and the inner loop breaks so the outer
            // loop draws the menu again.
            if (v.searchChoice >= 1 && v.searchChoice <= kRepeat) {
                RunSearch(v);
                ClearChartArea();
                break;
            }
        }
    }
}

void RunSearch(ViewerState& v) {
    ClearChartArea();
    if (v.searchChoice == kRepeat) {
        repeat_search(v);
        return;
    }
    // The choice is recorded before its entry. A cancelled entry still changes what a later repeat
    // does.
    v.lastSearch = v.searchChoice;
    switch (v.lastSearch) {
        case kStockNumberKind: search_stock_number(v); break;
        case 2:
        case 7: search_text(v); break;
        case 3: search_price(v); break;
        case 4:
        case 5: search_category_or_vendor(v); break;
        case 6: search_tax_rate(v); break;
        default: break;
    }
}

void ShowNameChart(ViewerState& v) {
    // An out-of-range page is clamped and nothing is drawn, so the page already on screen stays.
    if (v.searchChartPage < 0) {
        v.searchChartPage = 0;
        return;
    }
    if (v.searchChartPage > kNameChartPages - 1) {
        v.searchChartPage = kNameChartPages - 1;
        return;
    }
    const int p = v.searchChartPage;
    // Column 1 of nameTable holds the vendor names and column 0 the category names.
    const size_t list = v.lastSearch == 5 ? 1 : 0;
    for (int row = 4; row <= 24; ++row) common::PutClippedText(row, 41, std::string(39, ' '));
    const std::string row_picture =
        con::utf8_to_cp437("│###│\\             \\│###│\\             \\");
    auto name_of = [&](int n) {
        // Numbers above 255 on the last page have no name and show blank.
        return n <= 255 ? v.nameTable[static_cast<size_t>(n)][list] : std::string();
    };
    for (int r = 1; r <= 20; ++r) {
        // Each page shows 40 numbers in two columns of 20. On page 1, row 1 shows 40 and 60.
        const int n = r - 1 + 40 * p;
        con::locate_cursor(r + 3, 40);
        con::print_using_string(row_picture, {n, name_of(n), n + 20, name_of(n + 20)});
    }
    con::locate_cursor(24, 40);
    con::print_using_string(con::utf8_to_cp437("┴───┴───────┤Page ## of ##├─────────────"),
                            {p + 1, kNameChartPages});
}

void RestoreListHeader(const ViewerState& v) {
    // Header rows 1 to 3 come from layoutLines[1..3] for the current layout.
    const size_t layout = static_cast<size_t>(v.layout);
    for (size_t n = 1; n <= 3; ++n)
        common::PutClippedText(static_cast<int>(n), 1, v.layoutLines[n][layout]);
}

}  // namespace receive::viewer
