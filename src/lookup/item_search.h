// The search of the lookup screen's [ENTER]: by stock number through the index (mode 1),
// by part of a vendor stock number over every slot (mode 2), or first by stock number and
// then by vendor stock number (mode 3). Each vendor match, and in mode 3 the stock-number
// hit, is offered with "Correct?". The stock table is open only during the search.
#pragma once

#include <string>
#include <string_view>

namespace lookup {

struct SearchRequest {
    int mode = 1;                  // StockNumberMode
    double number = 0;             // mode 1: the number entered
    std::string text;              // modes 2 and 3: the text entered
    double amount_multiplier = 1;  // the store's AmountMultiplier
    int slots = 0;                 // SlotCount
};

void LookupSearch(const SearchRequest& request);

// Whether `wanted` (capitals, no blanks at its ends, not empty) occurs in the vendor stock
// number `field` with its letters taken as capitals.
bool VendorNumberMatches(std::string_view field, std::string_view wanted);

}  // namespace lookup
