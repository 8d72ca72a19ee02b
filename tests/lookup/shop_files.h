// The register's files of the store SHOP for the whole-program runs of lookup.
#pragma once

#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/fixtures_lookup.h"

namespace lookup_test {

// In `data`: SHOP.POS of a store that uses gift cards, the stock table SHOP.TBL (size code
// 11) with `items` and its index, and SHOP\SHOP.GFT with `cards`.
inline void WriteShopFiles(const std::string& data,
                           const std::vector<testing_support::StockItem>& items,
                           const std::vector<testing_support::GiftCardEntry>& cards) {
    testing_support::StoreFileImage store;
    store.size_code = 15;
    store.gift_card_flag = 1;
    testing_support::write_store_file(data + "/SHOP.POS", store);
    testing_support::StockTableImage table;
    table.size_code = 11;
    table.items = items;
    testing_support::write_stock_table(data, "SHOP", table);
    testing_support::GiftCardFileImage spec;
    spec.cards = cards;
    testing_support::write_gift_card_file(data, "SHOP", spec);
}

}  // namespace lookup_test
