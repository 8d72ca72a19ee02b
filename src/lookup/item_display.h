// How an item found on the lookup screen is shown: its amounts laid out in their pictures
// and the rows of the lookup window. Prices are scaled by PriceFactor (common::stock()) and,
// for a stock-number hit, by the store's AmountMultiplier.
#pragma once

#include <cstdint>
#include <string>

namespace lookup {

// A stock-number hit's price: p hundredths (thousandths when the three-decimal flag is
// set and PriceFactor is 1), in "########.##" (or "#######.###") with MaskDecimalPoint.
std::string HitPriceText(double price, int three_decimals, double amount_multiplier);
// The same for a sale price; 0 (no sale price) gives 12 blanks.
std::string HitSaleText(int32_t sale, int three_decimals, double amount_multiplier);
// A vendor match's prices in "####.##" with MaskDecimalPoint, no three-decimal rule and
// no multiplier; a sale price of 0 gives 10 blanks.
std::string MatchPriceText(double price);
std::string MatchSaleText(int32_t sale);
// A quantity in thousandths: "#####" for whole units, else "#####.###".
std::string QuantityText(int32_t quantity);

// The rows of the window that an item's display writes (17-23 from column 37) are blanked
// first, so nothing of the item shown before is left.
void BlankItemRows();
// "ITEM NOT FOUND" over blanked rows.
void ShowItemNotFound();
// The record in file 2's buffer as a stock-number hit (rows 17-23).
void ShowItem(double amount_multiplier);
// The record in file 2's buffer as a vendor match (rows 15-23) and the "Correct?" prompt.
void ShowVendorMatch();
// The "Correct?    1. YES    2. NO" prompt in the window's bottom line.
void ShowCorrectPrompt();

}  // namespace lookup
