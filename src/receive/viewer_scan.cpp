// The viewer's search scans: one pass over the stock table behind the last hit, wrapping
// once, that shows the number of each slot it reads; the list put on a hit; and the last
// used slot for [END]. All of them read the table in blocks of slots in slot order
// (viewer_reads.cpp), so a scan costs one pass over the file.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "common/bytes.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "console/files.h"
#include "console/numtext.h"
#include "console/screen.h"
#include "receive/stock_viewer.h"

namespace receive::viewer {

namespace {

std::string_view field_of(const std::string& record, int k) {
    const common::FieldPlace place = common::StockFieldPlace(k);
    return common::FieldAt(record, place.first, place.width);
}

// Whether `text` (capitals) occurs in `field` once its letters a-z are capitals.
bool contains_upper(std::string_view field, const std::string& text) {
    if (text.empty() || text.size() > field.size()) return false;
    char upper[64];
    const size_t n = std::min(field.size(), sizeof upper);
    for (size_t i = 0; i < n; ++i) upper[i] = common::UpperAscii(field[i]);
    return std::string_view(upper, n).find(text) != std::string_view::npos;
}

// The counter of a running scan: under the category and vendor prompt, else in the
// prompt row of the other entries.
void print_scan_counter(int kind, int slot) {
    if (kind == 4 || kind == 5) con::locate_cursor(22, 22);
    else con::locate_cursor(23, 38);
    char text[16];
    con::print_raw(ScanCounterText(slot, text));
}

// Tests slots first..last; the slot of the first match, 0 for none, -1 when a read was
// given up.
int scan_pass(const ViewerState& v, int kind, int first, int last) {
    for (int block = first; block <= last; block += kSlotsPerRead) {
        const int end = std::min(last, block + (kSlotsPerRead - 1));
        if (!ReadSlots(block, end - block + 1)) return -1;
        for (int s = block; s <= end; ++s) {
            UseSlot(s);
            print_scan_counter(kind, s);
            if (RecordMatches(v, kind)) return s;
        }
    }
    return 0;
}

}  // namespace

std::string_view ScanCounterText(int slot, char (&text)[16]) {
    // The picture "####" for a slot number, without the general formatter: a scan prints
    // one counter per slot, and the formatter's float conversion would cost more than the
    // record read itself.
    if (slot < 0) {
        const std::string t = con::format_using("####", slot);
        const size_t n = std::min(t.size(), sizeof text);
        std::memcpy(text, t.data(), n);
        return std::string_view(text, n);
    }
    char digits[12];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, slot);
    const size_t n = static_cast<size_t>(end - digits);
    size_t at = 0;
    if (n > 4) text[at++] = '%';
    else
        for (; at < 4 - n; ++at) text[at] = ' ';
    std::memcpy(text + at, digits, n);
    return std::string_view(text, at + n);
}

bool RecordMatches(const ViewerState& v, int kind) {
    if (!con::file_is_open(common::kStockFile)) return false;
    const std::string& record = con::record_buffer(common::kStockFile);
    switch (kind) {
        case 2: return contains_upper(field_of(record, 0), v.searchText);
        case 3: return con::number_value(field_of(record, 1)) == v.searchValue;
        case 4: return common::ByteAt(field_of(record, 5), 1) == v.searchValue;
        case 5: return common::ByteAt(field_of(record, 6), 1) == v.searchValue;
        case 6: return con::number_value(field_of(record, 2)) == v.searchValue;
        case 7: return contains_upper(field_of(record, 12), v.searchText);
        default: return false;
    }
}

int ScanStockTable(ViewerState& v, int kind) {
    const int slots = common::stock().StockSlots;
    const int ref = v.searchFrom;
    int h = scan_pass(v, kind, ref + 1, slots);
    // The second pass ends at the slot of the last hit, and never runs past the table.
    if (h == 0 && ref >= 1) h = scan_pass(v, kind, 1, std::min(ref, slots));
    return std::max(h, 0);  // a scan given up finds nothing
}

void ShowSearchHit(ViewerState& v) {
    const int slots = common::stock().StockSlots;
    v.searchFrom = v.hitSlot;
    v.topSlot = v.hitSlot;
    if (v.topSlot > slots - (kListRows - 1)) v.topSlot = slots - (kListRows - 1);
    if (v.topSlot < 1) v.topSlot = 1;
    v.highlightRow = v.hitSlot - v.topSlot + 1;
    KeepListInTable(v);
    if (v.searchFrom < 1) v.searchFrom = 1;
    DrawStockList(v);
    v.savedRow = v.highlightRow;
}

int LastUsedSlot() {
    if (!con::file_is_open(common::kStockFile)) return 0;
    const std::string& record = con::record_buffer(common::kStockFile);
    // Blocks of slots from the end of the table, each read at once and tested front to
    // back; the blocks grow while they stay empty (to 2 MB: few reads for a table whose
    // items are all at its front).
    constexpr int kFirstBlock = 64, kLargestBlock = 16384;
    int block = kFirstBlock;
    for (int high = common::stock().StockSlots; high >= 1;) {
        const int low = std::max(1, high - block + 1);
        if (!ReadSlots(low, high - low + 1)) return 0;  // given up: the table's top
        int used = 0;
        for (int s = low; s <= high; ++s) {
            UseSlot(s);
            if (con::number_value(field_of(record, 8)) != 0) used = s;
        }
        if (used != 0) return used;
        high = low - 1;
        block = std::min(block * 2, kLargestBlock);
    }
    return 0;
}

}  // namespace receive::viewer
