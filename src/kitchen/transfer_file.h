// The registers' kitchen transfer file (store name + ".KIT" for kitchen 1, ".KT1" for
// kitchen 2, in the data folder): 80-byte records; record 1 is not read; then per order a
// header (transaction 1-5, customer 6-30, park number 31-34), its items (code 1-14,
// description 15-40, quantity in thousandths as decimal text 41-53, kitchen code byte 80)
// and an end mark ("*****" in bytes 1-5). The reader is a pure function from bytes to the
// orders' line texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/storefile.h"
#include "kitchen/state.h"

namespace kitchen {

inline constexpr long kTransferRecordBytes = 80;
inline constexpr int kMaxOrderItems = 200;

// The 7-character quantity text of a quantity of v thousandths: the whole units
// right-aligned in 3 (a longer text cut to its first 3 characters), then "." and the
// thousandths as 3 digits, or 4 blanks when there are none. 2000 -> "  2    ",
// 1500 -> "  1.500", -1500 -> " -1.500".
std::string QuantityText(double v);

// Whether an item record is kept for a kitchen taking the codes of `range`.
bool KeptItem(std::string_view record, common::CodeRange range);
// The line of a kept item: quantity text, a blank, the description as stored, a blank.
std::string ItemLine(std::string_view record);
// The three heading lines of an order header; `time8` is "HH:MM:SS".
std::string HeadingLine1(std::string_view header);
std::string HeadingLine2(std::string_view header);
std::string HeadingLine3(std::string_view time8);

struct TransferOrderLines {
    // [1-3] the heading lines, [4..] one line per kept item; [0] unused.
    std::vector<std::string> lines;
    int items = 0;          // kept items (at most 200)
    long first_record = 0;  // the order's records: [first_record, end_record), counted
    long end_record = 0;    //   from 0 at the start of the bytes parsed
    bool end_mark = false;  // closed by an end mark
};

// The order's lines as a line table (entries past its lines empty).
PrintLines AsPrintLines(const TransferOrderLines& order);

struct TransferParse {
    std::vector<TransferOrderLines> orders;  // the orders that keep items, in file order
    long records_used = 0;  // records taken from the start of the bytes (whole orders)
};

// Reads the orders of `bytes` (a transfer file from its start when from_record1, whose
// first record is then skipped; else records that follow earlier ones). final: the bytes
// are the whole file: a short last record counts, zero-filled, and the last order may end
// at the end. Not final: the file may still grow, so only orders closed by an end mark in
// complete records are taken. A record in header place is always a header; "*****" ends
// an order; items past the 200th and orders without kept items are dropped.
TransferParse ParseTransferRecords(std::string_view bytes, common::CodeRange range,
                                   std::string_view time8, bool from_record1, bool final);

}  // namespace kitchen
