// receive as the targets of its files run it: the store MYSTORE in the working folder (no
// data folder), with a small stock table the targets may replace.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

inline constexpr char kStore[] = "MYSTORE";

// Stock numbers of the small table (slots 1-3), for the seeds and the targets.
inline constexpr double kStockNumbers[] = {11001, 11002, 123456789012};

// Before each input: the console (reset_console()), then receive's state and set-up as at
// start-up, DataFileName MYSTORE on drive C (the working folder) and no data folder.
void reset_receive();

// The bytes of the small table (cut after its last item) and of its index.
std::string small_stock_table();
std::string small_stock_index();
// Writes MYSTORE.TBL (the small table with all its slots) and MYSTORE.IDX into the working
// folder.
void put_small_stock_table();

// The input of the stock table's targets: a 2-byte little-endian length n, then n bytes of
// the table (fewer when the input ends first), then the index.
struct StockInput {
    std::string_view table;
    std::string_view index;
};
// The table and index of an input; none for an input shorter than 2 bytes.
std::optional<StockInput> SplitStockInput(std::string_view input);
// The input that holds `table` (at most 65535 bytes) and `index`.
std::string JoinStockInput(std::string_view table, std::string_view index);

// Runs the stock table viewer through its list, its two layouts, a stock number search, a
// description search and the category, vendor and tax-rate charts: all it shows of the
// stock table, the store file and the category file.
void run_viewer();

}  // namespace fuzz
