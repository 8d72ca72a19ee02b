// The search of the lookup screen: amounts in their pictures, stock-number hits through the
// index, vendor matches over every slot, the "Correct?" answers and the beeps.
#include "lookup/item_search.h"

#include "common/stocktable.h"
#include "lookup/item_display.h"
#include "lookup/stock_access.h"
#include "lookup_fixture.h"

namespace lookup_test {
namespace {

using testing_support::stock_item;
using testing_support::StockItem;

StockItem vendor_item(int slot, double number, const std::string& vendor, long price) {
    StockItem item = stock_item(slot, number, "ITEM " + vendor, price);
    item.vendor_stock = vendor;
    return item;
}

class ItemSearchTest : public LookupTest {
protected:
    void write_items(std::vector<StockItem> items) {
        testing_support::StockTableImage table;
        table.size_code = 11;
        table.items = std::move(items);
        write_store({}, table);
        use_store();
        ASSERT_EQ(run("", [this] { slots_ = lookup::LoadLookupIndex(25); }), 0);
    }
    // Runs a search of `request` (its slots filled in) with `keys`.
    int search(const std::string& keys, lookup::SearchRequest request) {
        request.slots = slots_;
        con::sound_log_clear();
        return run(keys, [&] { lookup::LookupSearch(request); });
    }
    static lookup::SearchRequest number(double n) { return {1, n, "", 1, 0}; }
    static lookup::SearchRequest text(int mode, const std::string& t) { return {mode, 0, t, 1, 0}; }
    std::string shown(int row) const { return text_at(row, 37, 30); }

    int slots_ = 0;
};

TEST(ItemAmounts, PricesAndQuantitiesInTheirPictures) {
    const struct {
        int factor;
        double multiplier;
        double price;
        int three_decimals;
        const char* want;
    } hits[] = {
        {1, 1, 1234, 0, "      12.34"},     {1, 1, 12345, 1, "     12.345"},
        {100, 1, 1234, 0, "       1234"},   {100, 1, 1234, 1, "       1234"},
        {100, 100, 1234, 0, "     123400"}, {1, 1, 0, 0, "       0.00"},
    };
    for (const auto& c : hits) {
        common::stock().PriceFactor = c.factor;
        EXPECT_EQ(lookup::HitPriceText(c.price, c.three_decimals, c.multiplier), c.want) << c.want;
    }
    common::stock().PriceFactor = 1;
    EXPECT_EQ(lookup::HitSaleText(0, 0, 1), std::string(12, ' '));
    EXPECT_EQ(lookup::HitSaleText(999, 0, 1), "       9.99");
    EXPECT_EQ(lookup::MatchPriceText(1234), "  12.34");
    EXPECT_EQ(lookup::MatchPriceText(12345), " 123.45");  // no three-decimal rule
    EXPECT_EQ(lookup::MatchPriceText(1000000), "%10000.00");
    EXPECT_EQ(lookup::MatchSaleText(0), std::string(10, ' '));
    common::stock().PriceFactor = 100;
    EXPECT_EQ(lookup::MatchPriceText(1234), "   1234");
    common::stock() = {};

    EXPECT_EQ(lookup::QuantityText(5000), "    5");
    EXPECT_EQ(lookup::QuantityText(5250), "    5.250");
    EXPECT_EQ(lookup::QuantityText(-1500), "   -1.500");
    EXPECT_EQ(lookup::QuantityText(0), "    0");
}

TEST_F(ItemSearchTest, AStockNumberIsFoundWithOneBeepAndMissedWithTwo) {
    StockItem widget = stock_item(3, 42, "BLUE WIDGET", 1234);
    widget.quantity = 5250;
    widget.sale_price = 999;
    write_items({stock_item(1, 7, "RED", 250), widget});

    ASSERT_EQ(search("", number(42)), 0);
    EXPECT_EQ(shown(17), "BLUE WIDGET" + std::string(19, ' '));
    EXPECT_EQ(text_at(19, 37, 11), "      12.34");
    EXPECT_EQ(text_at(21, 37, 11), "       9.99");
    EXPECT_EQ(text_at(23, 37, 13), "    5.250    ");
    EXPECT_EQ(beeps(), 1);

    for (double miss : {43.0, 0.0, -42.0}) {
        ASSERT_EQ(search("", number(miss)), 0);
        EXPECT_EQ(shown(17), "ITEM NOT FOUND" + std::string(16, ' ')) << miss;
        EXPECT_EQ(shown(19), std::string(30, ' ')) << miss;  // the item before is gone
        EXPECT_EQ(beeps(), 2) << miss;
    }
}

TEST_F(ItemSearchTest, TheNumberItselfDecidesAmongTheSlotsOfOneHashByte) {
    // 298 and 42 share their index byte: the first hit holds the other number.
    ASSERT_EQ(common::StockHash(298), common::StockHash(42));
    write_items({stock_item(1, 298, "OTHER", 100), stock_item(2, 42, "WANTED", 200),
                 stock_item(5, 42, "DUPLICATE", 300)});
    ASSERT_EQ(search("", number(42)), 0);
    EXPECT_EQ(text_at(17, 37, 6), "WANTED");  // the lower of two equal numbers wins
    ASSERT_EQ(search("", number(298)), 0);
    EXPECT_EQ(text_at(17, 37, 5), "OTHER");
}

TEST_F(ItemSearchTest, AVendorMatchOverwritesEveryCharacterOfTheItemBefore) {
    write_items({stock_item(1, 42, "LONG PRICED ITEM", 1234), vendor_item(2, 9, "AB123", 500)});
    ASSERT_EQ(search("", number(42)), 0);
    ASSERT_EQ(search("1", text(2, "123")), 0);
    EXPECT_EQ(shown(15), "AB123" + std::string(25, ' '));
    EXPECT_EQ(text_at(19, 37, 24), "   5.00" + std::string(17, ' '));
    EXPECT_EQ(text_at(21, 37, 24), std::string(24, ' '));
    ASSERT_EQ(search("", number(42)), 0);    // and a hit after a match
    EXPECT_EQ(text_at(15, 37, 5), "AB123");  // row 15 is the entry's: the hit leaves it
    EXPECT_EQ(text_at(17, 37, 24), "LONG PRICED ITEM" + std::string(8, ' '));
}

TEST_F(ItemSearchTest, VendorTextsMatchAnywhereInCapitals) {
    write_items({vendor_item(1, 1, "AB123", 100), vendor_item(2, 2, "x12", 200),
                 vendor_item(4, 3, "AB7", 300)});
    ASSERT_EQ(search("22", text(2, "12")), 0);  // two matches, both rejected
    EXPECT_EQ(text_at(17, 37, 14), "ITEM NOT FOUND");
    EXPECT_EQ(beeps(), 1);
    ASSERT_EQ(search("2{ESC}", text(2, " ab ")), 0);  // AB123, then AB7 and ESC
    EXPECT_EQ(text_at(15, 37, 3), "AB7");
    EXPECT_EQ(beeps(), 0);
    ASSERT_EQ(search("{CTRL+B}x{CTRL+A}", text(2, "12")), 0);  // Ctrl+A and Ctrl+B answer
    EXPECT_EQ(text_at(15, 37, 3), "x12");
    EXPECT_EQ(beeps(), 0);
    EXPECT_FALSE(lookup::VendorNumberMatches("AB123", ""));
}

TEST_F(ItemSearchTest, ThreeRejectedMatchesEndWithOneBeep) {
    write_items({vendor_item(1, 1, "Q-1", 100), vendor_item(2, 2, "Q-2", 200),
                 vendor_item(3, 3, "Q-3", 300)});
    ASSERT_EQ(search("222", text(2, "q-")), 0);
    EXPECT_EQ(text_at(17, 37, 14), "ITEM NOT FOUND");
    EXPECT_EQ(beeps(), 1);
    ASSERT_EQ(search("", text(3, "   ")), 0);  // blank text: nothing, no beep
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(text_at(17, 37, 14), "ITEM NOT FOUND");
}

TEST_F(ItemSearchTest, ModeThreeTriesTheNumberFirstThenTheVendorNumbers) {
    write_items({vendor_item(1, 5, "V-42-A", 100), vendor_item(2, 42, "NONE", 4200)});
    // ABC has the value 0: the vendor scan runs at once and finds nothing.
    ASSERT_EQ(search("", text(3, "ABC")), 0);
    EXPECT_EQ(text_at(17, 37, 14), "ITEM NOT FOUND");
    EXPECT_EQ(beeps(), 1);
    // 42 is a stock number: offered first; ESC does nothing there, "1" takes it.
    ASSERT_EQ(search("{ESC}1", text(3, "42")), 0);
    EXPECT_EQ(text_at(17, 37, 9), "ITEM NONE");
    EXPECT_EQ(text_at(24, 27, 9), " Correct?");
    EXPECT_EQ(beeps(), 1);
    // Rejected with "2": the scan starts at slot 1 with the same text.
    ASSERT_EQ(search("21", text(3, "42")), 0);
    EXPECT_EQ(text_at(15, 37, 6), "V-42-A");
    EXPECT_EQ(beeps(), 0);
}

}  // namespace
}  // namespace lookup_test
