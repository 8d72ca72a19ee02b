/*
 * Prepares receive for the fuzz targets and shapes their input. reset_receive clears the console
 * and receive's global state, reruns set-up, and then fixes the store name and drives. One
 * small-table spec gives two images: one cut after its items for the seeds, and one holding every
 * slot, written as MYSTORE.TBL with its index. Stock-table inputs carry a 2-byte table length in
 * front. SplitStockInput undoes what JoinStockInput builds. run_viewer drives the viewer through
 * one fixed key script.
 */
#include "support/receive_setup.h"

#include <algorithm>

#include "common/shared.h"
#include "common/stocktable.h"
#include "receive/main_flow.h"
#include "receive/page_editor.h"
#include "receive/page_list.h"
#include "receive/state.h"
#include "receive/stock_viewer.h"
#include "support/fixtures.h"
#include "support/fuzz_console.h"

namespace fuzz {

namespace {

constexpr char kViewerKeys[] =
    "{PGDN}{TAB}{END}{RIGHT}{RIGHT}{DOWN}{HOME}{F1}111001{ENTER}{ESC}"
    "{F1}2a{ENTER}{ESC}{F1}4{PGDN}{ESC}{F1}5{PGDN}{ESC}{F1}61{ENTER}{ESC}{ESC}";

// 1000 slots (the fewest a table has), items in slots 1-3; `whole`: the file holds every
// slot, else it ends after slot 3.
testing_support::StockTableImage small_table_spec(bool whole) {
    testing_support::StockTableImage spec;
    spec.size_code = 11;
    // This is the only difference between the two images: -1 for the whole table, 4 for the cut
    // one.
    spec.records = whole ? -1 : 4;
    spec.items = {testing_support::stock_item(1, kStockNumbers[0], "RED WIDGET", 1250),
                  testing_support::stock_item(2, kStockNumbers[1], "BLUE WIDGET", 99),
                  testing_support::stock_item(3, kStockNumbers[2], "LONG NUMBER", 100000)};
    // Only the second item has a vendor stock number.
    spec.items[1].vendor_stock = "AB-1234";
    return spec;
}

}  // namespace

void reset_receive() {
    reset_console();
    // State, page list and editor are replaced with fresh values before SetUpProgram runs, so it
    // starts as at start-up.
    receive::state() = {};
    receive::page_list() = {};
    receive::page_editor() = {};
    receive::SetUpProgram();
    auto& sh = common::shared();
    // These names are set after SetUpProgram, so they are the values in place when the target
    // runs.
    sh.DataFileName = kStore;
    sh.DataDrive = "C:";
    sh.NewDrive = "C:";
}

std::string small_stock_table() {
    return testing_support::stock_table_bytes(small_table_spec(false));
}
std::string small_stock_index() {
    return testing_support::stock_index_bytes(small_table_spec(false));
}

void put_small_stock_table() {
    // The whole table: slots past the end of a cut table make every scan read beyond it.
    put_file(std::string(kStore) + ".TBL",
             testing_support::stock_table_bytes(small_table_spec(true)));
    put_file(std::string(kStore) + ".IDX", small_stock_index());
}

std::optional<StockInput> SplitStockInput(std::string_view input) {
    if (input.size() < 2) return std::nullopt;
    const auto byte = [input](size_t i) { return size_t(static_cast<unsigned char>(input[i])); };
    // The length is byte 0 plus 256 times byte 1, cut down to what follows the prefix. For
    // example, a 10-byte input starting 00 01 gives 256, cut to 8: the table is 8 bytes and the
    // index is empty.
    const size_t table = std::min(input.size() - 2, byte(0) | byte(1) << 8);
    // Both parts are views into `input`, which must outlive the result.
    return StockInput{input.substr(2, table), input.substr(2 + table)};
}

std::string JoinStockInput(std::string_view table, std::string_view index) {
    std::string input(2, '\0');
    // Low byte first, then high byte, as SplitStockInput reads them back.
    input[0] = static_cast<char>(table.size() & 0xFF);
    input[1] = static_cast<char>(table.size() >> 8 & 0xFF);
    return input.append(table).append(index);
}

void run_viewer() {
    run(kViewerKeys, [] {
        // The viewer gets this number by reference, starting at 0.
        double stock_number = 0;
        receive::StockTableViewer(stock_number, common::stock().StockIndexText);
    });
}

}  // namespace fuzz
