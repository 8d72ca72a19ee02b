// The stores of the working folder (the base names of its .POS files) and the picker that
// lets the user choose one of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace receive {

// The names list holds at most this many store names (elements 0 to 70).
inline constexpr int kMaxStoreNames = 71;

// Shows a wait notice, makes sure the data folder takes files (a scratch file created and
// deleted under the disk-error handler; choice 1 of its dialog tries again, choice 2 ends
// the program), lists the .POS files of the working folder into TEMP.DAT and reads the
// listing it wrote (never the file, which another station of the folder may have replaced):
// `names` is re-created with 71 empty elements and elements 0 to `last_index` receive the
// store names (the text before the first ".", blanks trimmed, upper case), sorted by their
// bytes. `last_index` is the number of names minus 1: -1 when there is none, 0 for one.
// Returns with no handler armed.
void ListStockTables(std::vector<std::string>& names, int& last_index);

// The store picker. `key` in: the last index of `names` (at least 1 when called by the
// main flow); out: the key that chose, 13 ([ENTER]) or 9 ([TAB], taken only while
// DataPath is empty). `index` out: the highlighted name's index; `selected_name` out: that
// name padded with blanks to 8 characters. The shown names are cut to their first 8
// characters in `names` itself. [ESC] ends the program through the good-bye screen.
void ChooseStockTable(std::string& selected_name, std::vector<std::string>& names, int& key,
                      int& index);

// Parts of the list, for tests.
// The store names of a bare listing's lines into names 0, 1, ... (at most kMaxStoreNames;
// `names` grows to 71 elements when shorter); a listing shorter than 2 bytes holds none.
// Returns how many.
int StoreNamesOfListing(std::string_view listing, std::vector<std::string>& names);
// The store name of one line of a bare listing ("b.pos" -> "B"; no "." -> "").
std::string StoreNameOfListingLine(const std::string& line);
// Sorts elements 0 to last_index: byte by byte as unsigned codes, a name that begins
// another first (a Shell sort with halving gaps).
void SortStoreNames(std::vector<std::string>& names, int last_index);

}  // namespace receive
