// The stock table (STORE.TBL: its header's size code and the item records) and the stock
// index (STORE.IDX): receive's start-up reading of the header and the index, the search
// for stock numbers through the index, the fields of every record, the viewer's list and
// scans, and the vendor stock number look-up.
//
// Input: a 2-byte little-endian length n, then n bytes of the table, then the index. The
// start-up reads the table as it is; for the searches and scans a size code above 13 counts
// as one of 10-13 (at most 3000 slots), so that one input takes well under a second: a
// larger table only has more slots of the same kind.
#include <algorithm>
#include <vector>

#include "common/shared.h"
#include "common/stocktable.h"
#include "console/console.h"
#include "receive/main_flow.h"
#include "receive/vendor_lookup.h"
#include "support/fuzz_console.h"
#include "support/receive_setup.h"

namespace {

constexpr int kRecordsLooked = 40;
constexpr size_t kSizeCodeAt = 8;
constexpr unsigned char kLargestScanned = 13;

// The table with a size code of at most kLargestScanned.
std::string ScannedTable(std::string_view table) {
    std::string bytes(table);
    if (bytes.size() > kSizeCodeAt) {
        auto& code = reinterpret_cast<unsigned char&>(bytes[kSizeCodeAt]);
        if (code > kLargestScanned) code = static_cast<unsigned char>(10 + code % 4);
    }
    return bytes;
}

// Every field of the first records, and the search for each record's own stock number.
void LookUpTheTablesNumbers() {
    if (!common::OpenStockTable()) return;
    const auto& fields = common::stock().StockFields;
    std::vector<double> numbers;
    for (long r = 2; r <= kRecordsLooked && con::get_record(common::kStockFile, r); ++r) {
        for (int k = 0; k < common::kStockFieldCount; ++k) {
            fields.text(k);
            fields.value(k);
            fields.byte_code(k);
            fields.integer(k);
        }
        numbers.push_back(fields.value(8));
    }
    for (const double n : numbers) common::FindStockRecord(n);
}

void LookUpAVendorStockNumber() {
    if (!common::OpenStockTable()) return;
    int row = 10;
    double stock_number = 0;
    receive::VendorStockLookup(row, stock_number);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start_console(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto input = fuzz::SplitStockInput(fuzz::bytes_of(data, size));
    if (!input) return 0;
    fuzz::reset_receive();
    const std::string table_file = std::string(fuzz::kStore) + ".TBL";
    fuzz::put_file(table_file, input->table);
    fuzz::put_file(std::string(fuzz::kStore) + ".IDX", input->index);
    fuzz::run("", receive::ReminderAndStockTable);

    fuzz::put_file(table_file, ScannedTable(input->table));
    common::stock().StockIndexText.clear();
    fuzz::run("", receive::ReminderAndStockTable);
    fuzz::run("", LookUpTheTablesNumbers);
    fuzz::run("-{ENTER}2{ENTER}2{ENTER}{F1}{ESC}", LookUpAVendorStockNumber);
    fuzz::run_viewer();
    return 0;
}
