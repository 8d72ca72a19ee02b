#include "lookup/item_search.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/bytes.h"
#include "common/keys.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "console/files.h"
#include "console/numtext.h"
#include "console/sound.h"
#include "lookup/item_display.h"
#include "lookup/keys.h"
#include "lookup/stock_access.h"

namespace lookup {

namespace {

constexpr int kVendorFirst = 77, kVendorWidth = 30;

int read_key() {
    GetKey();
    return common::shared().KeyCode;
}

// Waits for "1" (true) or "2" (false) after a stock-number hit; other keys wait on.
bool confirmed_hit() {
    for (;;) {
        const int key = read_key();
        if (key == common::keycode::Digit(1)) return true;
        if (key == common::keycode::Digit(2)) return false;
    }
}

// Waits for "1" or ESC (true: the scan ends) or "2" (false: the scan goes on).
bool scan_ends_here() {
    for (;;) {
        const int key = read_key();
        if (key == common::keycode::Digit(1) || key == common::keycode::Esc) return true;
        if (key == common::keycode::Digit(2)) return false;
    }
}

// A search that could not read the table: the error box has said so (a read with none
// armed, or the open's report); no answer stands on the screen, the item rows stay blank.
void EndUnread() {
    BlankItemRows();
    CloseLookupStockTable();
}

// Every slot in turn; each match is offered. Closes the table. "ITEM NOT FOUND" only after
// the whole table was read.
void VendorScan(const SearchRequest& r) {
    const std::string wanted = common::UpperAscii(common::TrimBlanks(r.text));
    common::shared().KeyCode = common::keycode::None;
    bool ended = false, unread = false;
    if (!wanted.empty()) {
        const bool read = ScanStockSlots(r.slots, [&](int slot, std::string_view record) {
            if (!VendorNumberMatches(common::FieldAt(record, kVendorFirst, kVendorWidth), wanted))
                return true;
            // Into the record buffer, for the display.
            if (!ReadStockSlot(slot)) {
                unread = true;
                return false;
            }
            ShowVendorMatch();
            ended = scan_ends_here();
            return !ended;
        });
        if (!read || unread) {
            EndUnread();
            return;
        }
        if (!ended) {
            ShowItemNotFound();
            con::beep_tone();
        }
    }
    CloseLookupStockTable();
}

constexpr int kUnread = -1;

// The hit of a stock number; 0 when the table holds none, kUnread when the table could not
// be read (the error box said so).
int find_slot(double number) {
    if (!OpenLookupStockTable(Report::Yes)) return kUnread;
    bool unread = false;
    const int slot = common::FindStockRecord(number, unread);
    return unread ? kUnread : slot;
}

}  // namespace

bool VendorNumberMatches(std::string_view field, std::string_view wanted) {
    if (wanted.empty() || field.size() < wanted.size()) return false;
    // Capitals over a fixed width, which the compiler turns into a few wide steps: this
    // runs for every slot of a scan.
    std::array<char, 32> upper{};  // a vendor stock number has 30
    const size_t n = std::min(field.size(), upper.size());
    std::memcpy(upper.data(), field.data(), n);
    for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return std::string_view(upper.data(), n).find(wanted) != std::string_view::npos;
}

void LookupSearch(const SearchRequest& r) {
    if (r.mode == 2) {
        if (OpenLookupStockTable(Report::Yes)) VendorScan(r);
        else EndUnread();
        return;
    }
    const double number = r.mode == 3 ? con::number_value(r.text) : r.number;
    const int slot = find_slot(number);
    if (slot == kUnread) {
        EndUnread();
        return;
    }
    if (slot == 0) {
        if (r.mode == 3) {
            VendorScan(r);
            return;
        }
        ShowItemNotFound();
        con::beep_tone();
        CloseLookupStockTable();
        con::beep_tone();
        return;
    }
    if (!ReadStockSlot(slot)) {
        EndUnread();
        return;
    }
    ShowItem(r.amount_multiplier);
    if (r.mode == 3) {
        ShowCorrectPrompt();
        if (!confirmed_hit()) {
            VendorScan(r);
            return;
        }
    }
    CloseLookupStockTable();
    con::beep_tone();
}

}  // namespace lookup
