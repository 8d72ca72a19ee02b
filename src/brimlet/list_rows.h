// Rows that the three list modes share: the totals row and the new-sale test.
#pragma once

#include <string>
#include <string_view>

#include "common/pole_file.h"

namespace brimlet {

// The 40-character totals row "NT \        \ TX \       \ TL \        \": the net and the
// total left-aligned in 10 characters, the tax in 9, each cut to its field.
std::string ListTotalsRow(const common::PoleTotals& totals);

// A first pole line holding "WELCOME" (capitals, anywhere) starts a new sale.
bool StartsNewSale(std::string_view line1);

}  // namespace brimlet
