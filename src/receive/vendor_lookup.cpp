#include "receive/vendor_lookup.h"

#include <algorithm>
#include <string_view>

#include "common/errorsound.h"
#include "common/keyreader.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/screen_field.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "common/windows.h"
#include "console/files.h"
#include "console/numtext.h"
#include "console/screen.h"
#include "receive/stock_viewer.h"

namespace receive {

namespace {

// Stock record fields the look-up reads.
constexpr int kDescription = 0, kPrice = 1, kStockNumber = 8, kVendorStock = 12;

constexpr int kListRows = 6;
constexpr char kListLegend[] =
    "[ ] [ ] [PAGE UP] [PAGE DOWN] [HOME] [END]  [ENTER]=Use this item  [ESC]=Cancel ";

enum class Colours { Panel, Table, Marker, Legend, Highlight };

void SetColours(Colours c) {
    const int mono = common::shared().MonoForeground;
    switch (c) {
        case Colours::Panel: common::SetLook({15, 6}, {mono, 0}); break;
        case Colours::Table: common::SetLook({15, 1}, {mono, 0}); break;
        case Colours::Marker: common::SetLook({15, 3}, {0, mono}); break;
        case Colours::Legend: common::SetLook({15, 7}, {0, mono}); break;
        case Colours::Highlight: common::SetLook({15, 5}, {0, mono}); break;
    }
}

std::string Fit(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

const common::StockFieldsView& Fields() { return common::stock().StockFields; }

// Slot `slot` into file 2's record buffer, through the bounded read: a share that does not
// answer fails it within the bound, its failure raised as a record read raises it.
bool ReadSlot(int slot) { return viewer::ReadSlotRaising(slot); }

// The page line's row, when it lies on the screen.
bool OnScreen(int row) { return row >= 1 && row <= con::kRows; }

void ClearLegendBar() {
    SetColours(Colours::Legend);
    common::PutClippedText(25, 1, std::string(80, ' '));
    con::locate_cursor(25, 1);
}

void PanelLines(const char* const (&lines)[4]) {
    SetColours(Colours::Panel);
    for (int i = 0; i < 4; ++i) common::PutClippedText(8 + i, 4, Fit(lines[i], 15));
}

void DrawStart() {
    ClearLegendBar();
    SetColours(Colours::Table);
    common::PutClippedText(6, 4, std::string(14, ' '));
    common::PutClippedText(7, 4, std::string(14, ' '));
    static const char* const kPrompts[4] = {"", "[F1]=View table", "[ESC]=Cancel", ""};
    PanelLines(kPrompts);
}

// The search text: 30 characters in two rows of 15 from column 4, row 6, in 15 on 3.
common::ScreenField SearchField(const std::string& search) {
    return common::ScreenField({.column = 4,
                                .row = 6,
                                .length = 30,
                                .row_width = 15,
                                .rows = 2,
                                .back = 3,
                                .key_map = "I"},
                               search);
}

void ShowSlotCounter(int slot) {
    SetColours(Colours::Panel);
    con::locate_cursor(12, 9);
    con::print_using_string("#####", {slot});
}

// What Scan gives for a slot that could not be read: the read's failure has been shown
// (the console's box), and the table is not known to hold no such item.
constexpr int kUnread = -1;

// The first slot from `from` on whose vendor stock number holds `search`, 0 when the rest
// of the table holds none, or kUnread. The slots are read a block at a time; the slot
// counter at row 12, column 9 shows each slot while it is searched.
int Scan(int from, const std::string& search) {
    const int slots = common::stock().StockSlots;
    for (int block = from; block <= slots; block += viewer::kSlotsPerRead) {
        const int end = std::min(slots, block + (viewer::kSlotsPerRead - 1));
        ShowSlotCounter(block);
        if (!viewer::ReadSlots(block, end - block + 1, viewer::ReadFailure::Raised)) return kUnread;
        for (int slot = block; slot <= end; ++slot) {
            ShowSlotCounter(slot);
            if (!viewer::UseSlot(slot)) return kUnread;
            if (VendorStockMatches(Fields().text(kVendorStock), search)) return slot;
        }
    }
    return 0;
}

void ShowHit(int row) {
    static const char* const kChoices[4] = {"[F1] View table", "1 Correct item", "2 Continue look",
                                            "3 Cancel"};
    PanelLines(kChoices);
    SetColours(Colours::Table);
    if (!OnScreen(row)) return;
    con::locate_cursor(row, 28);
    con::print_using_string("##############", {Fields().value(kStockNumber)});
    common::PutClippedText(row, 53, Fit(Fields().text(kDescription), 24));
}

void Exit() {
    SetColours(Colours::Table);
    common::PutClippedText(23, 6, std::string(9, ' '));
}

int WaitKeyCode() {
    common::GetKeyPolling(0);
    return common::shared().KeyCode;
}

void DrawList(int top, int current) {
    SetColours(Colours::Marker);
    con::locate_cursor(17, 19);
    con::print_raw("\xB4" + con::format_using("#####", current) + "\xC3");
    // The six rows in one read; rows that could not be read show zero bytes.
    viewer::ReadSlots(top, kListRows, viewer::ReadFailure::Raised);
    for (int i = 0; i < kListRows; ++i) {
        const int slot = top + i;
        viewer::UseSlot(slot);
        SetColours(slot == current ? Colours::Highlight : Colours::Table);
        const auto& f = Fields();
        common::PutClippedText(18 + i, 2,
                               VendorListRow(f.text(kStockNumber), f.text(kDescription),
                                             f.text(kPrice), f.text(kVendorStock)));
    }
}

// The six-row list from the hit at `current`; it ends the look-up with [ENTER] or [ESC].
void RunList(int current, double& stock_number) {
    const int slots = common::stock().StockSlots;
    ClearLegendBar();
    SetColours(Colours::Table);
    common::DrawBoxFrame(1, 17, 80, 8);
    SetColours(Colours::Table);
    common::PutClippedText(25, 1, kListLegend);
    common::PutClippedText(25, 2, "\x18");
    common::PutClippedText(25, 6, "\x19");
    int top = current;
    if (top > slots - 5) top = slots - 5;
    if (top < 1) top = 1;

    for (;;) {
        DrawList(top, current);
        switch (WaitKeyCode()) {
            case common::keycode::Esc: Exit(); return;
            case common::keycode::Enter:
                // An item that could not be read is not taken: the list stays.
                if (!ReadSlot(current)) break;
                stock_number = Fields().value(kStockNumber);
                Exit();
                return;
            case common::keycode::Up:
                if (--current < top && --top < 1) current = 1, top = 1;
                break;
            case common::keycode::Down:
                if (current < slots && ++current == top + kListRows) ++top;
                break;
            case common::keycode::PgUp:
                top -= kListRows, current -= kListRows;
                if (top < 1) top = 1;
                if (current < 1) current = 1;
                break;
            case common::keycode::PgDn:
                top += kListRows, current += kListRows;
                if (top > slots - 5) top = slots - 5;
                if (top < 1) top = 1;
                if (current > slots) current = slots;
                break;
            case common::keycode::Home: top = 1, current = 1; break;
            default: break;
        }
    }
}

enum class SearchEnd { Done, BackToStart };

// Searches from slot 1 and holds each hit up to the user.
SearchEnd Search(const std::string& search, int row, double& stock_number) {
    int from = 1;
    for (;;) {
        const int hit = Scan(from, search);
        if (hit == kUnread) return SearchEnd::BackToStart;
        if (hit == 0) {
            SetColours(Colours::Table);
            common::PutClippedText(8, 7, "NOT FOUND");
            common::ErrorSound();
            return SearchEnd::BackToStart;
        }
        ShowHit(row);
        const double hit_number = Fields().value(kStockNumber);
        for (bool waiting = true; waiting;) {
            switch (WaitKeyCode()) {
                case common::keycode::Digit(1):
                case common::keycode::Enter:
                    stock_number = hit_number;
                    Exit();
                    return SearchEnd::Done;
                case common::keycode::F1: RunList(hit, stock_number); return SearchEnd::Done;
                case common::keycode::Digit(3):
                case common::keycode::Esc: return SearchEnd::BackToStart;
                case common::keycode::Digit(2):
                    from = hit + 1;
                    waiting = false;
                    break;
                default: break;
            }
        }
    }
}

}  // namespace

bool VendorStockMatches(const std::string& vendor_stock, const std::string& search) {
    return common::UpperAscii(vendor_stock).find(search) != std::string::npos;
}

std::string VendorListRow(const std::string& stock_number_text, const std::string& description,
                          const std::string& price_text, const std::string& vendor_stock) {
    std::string number = stock_number_text.size() > 13
                             ? stock_number_text.substr(stock_number_text.size() - 13)
                             : std::string(13 - stock_number_text.size(), ' ') + stock_number_text;
    std::string row = " " + number + "\xB3" + Fit(description, 24) + "\xB3" +
                      con::format_using("####.##", con::number_value(price_text) / 100) + "\xB3" +
                      Fit(vendor_stock, 30);
    // An overflowing price ("%" and more digits) must not push the row off its line.
    if (row.size() > 78) row.resize(78);
    return row;
}

void VendorStockLookup(int& row, double& stock_number) {
    std::string search;
    for (;;) {
        DrawStart();
        common::ScreenField field = SearchField(search);
        for (;;) {
            // One edit call, then the field is finished.
            const int ending = field.EditOnce();
            field.Finish();
            if (ending == common::ending::Esc) {
                stock_number = 0;
                Exit();
                return;
            }
            if (ending == common::ending::F1) {
                StockTableViewer(stock_number, common::stock().StockIndexText);
                return;
            }
            if (ending != common::ending::Enter) continue;
            field.text = common::TrimBlanks(field.text);
            if (!field.text.empty()) break;
            common::ErrorSound();
        }
        search = field.text;
        if (Search(search, row, stock_number) == SearchEnd::Done) return;
    }
}

}  // namespace receive
