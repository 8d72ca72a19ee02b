/*
 * Lays out an item from the stock record buffer in the lookup window, at column 37. It reads the
 * fields of common::stock().StockFields by fixed element numbers. ShowItem serves a stock-number
 * hit and ShowVendorMatch a vendor match; both blank rows 17-23 first. The text helpers turn
 * stored hundredths or thousandths into fixed pictures, scaled by PriceFactor.
 */
#include "lookup/item_display.h"

#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "console/numtext.h"

namespace lookup {

namespace {

// StockFields elements the display reads.
constexpr int kDescription = 0, kPrice = 1, kQuantity = 7, kVendorNumber = 12, kSale = 13,
              kPriceThreeDecimals = 17, kSaleThreeDecimals = 18;
// Every row that put writes starts here, the column BlankItemRows blanks from.
constexpr int kColumn = 37;

int price_factor() { return common::stock().PriceFactor; }

std::string masked(std::string picture) {
    common::MaskDecimalPoint(picture);
    return picture;
}

// Worked example: a stored 12345 with the three-decimal flag and PriceFactor 1 gives 12345 / 100 /
// 10 = 12.345 in "#######.###". Without the flag it gives 123.45 in the masked two-decimal
// picture. Only the two-decimal picture goes through MaskDecimalPoint.
std::string hit_amount(double hundredths, int three_decimals, double amount_multiplier) {
    const bool thousandths = three_decimals == 1 && price_factor() == 1;
    const std::string picture = thousandths ? "#######.###" : masked("########.##");
    const double divisor = thousandths ? 10 : 1;
    return con::format_using(picture,
                             hundredths / 100 * price_factor() / divisor * amount_multiplier);
}

void put(int row, const std::string& text) { common::PutClippedText(row, kColumn, text); }

// The quantity's element is stored in thousandths; the four blanks follow its text.
void put_quantity() {
    put(23, QuantityText(common::stock().StockFields.integer(kQuantity)) + "    ");
}

}  // namespace

std::string HitPriceText(double price, int three_decimals, double amount_multiplier) {
    return hit_amount(price, three_decimals, amount_multiplier);
}

std::string HitSaleText(int32_t sale, int three_decimals, double amount_multiplier) {
    if (sale == 0) return std::string(12, ' ');
    return hit_amount(sale, three_decimals, amount_multiplier);
}

std::string MatchPriceText(double price) {
    return con::format_using(masked("####.##"), price / 100 * price_factor());
}

std::string MatchSaleText(int32_t sale) {
    if (sale == 0) return std::string(10, ' ');
    return MatchPriceText(sale);
}

std::string QuantityText(int32_t quantity) {
    // Worked example: 3000 is whole, so it shows as 3 in "#####". 2500 shows as 2.500.
    const bool whole = quantity % 1000 == 0;
    return con::format_using(whole ? "#####" : "#####.###", quantity / 1000.0);
}

void BlankItemRows() {
    for (int row = 17; row <= 23; ++row) put(row, std::string(24, ' '));
}

void ShowItemNotFound() {
    BlankItemRows();
    put(17, "ITEM NOT FOUND");
}

void ShowItem(double amount_multiplier) {
    const common::StockFieldsView& f = common::stock().StockFields;
    BlankItemRows();
    put(17, f.text(kDescription));
    put(19, HitPriceText(f.value(kPrice), f.byte_code(kPriceThreeDecimals), amount_multiplier));
    put(21, HitSaleText(f.integer(kSale), f.byte_code(kSaleThreeDecimals), amount_multiplier));
    put_quantity();
}

void ShowVendorMatch() {
    const common::StockFieldsView& f = common::stock().StockFields;
    common::SetLook({15, 1}, {common::shared().MonoForeground, 1});
    BlankItemRows();
    put(15, f.text(kVendorNumber));
    put(17, f.text(kDescription));
    put(19, MatchPriceText(f.value(kPrice)));
    put(21, MatchSaleText(f.integer(kSale)));
    put_quantity();
    ShowCorrectPrompt();
}

void ShowCorrectPrompt() {
    // Framed by the codes 185 and 204 and followed by 11 of code 205, written into the window's
    // bottom line at row 24.
    const std::string prompt = std::string(1, static_cast<char>(185)) +
                               " Correct?    1. YES    2. NO " + static_cast<char>(204) +
                               std::string(11, static_cast<char>(205));
    common::PutClippedText(24, 26, prompt);
}

}  // namespace lookup
