// The station's stock set-up: the slots searched, the index in memory, nothing created.
#include "lookup/stock_access.h"

#include "common/stocktable.h"
#include "lookup_fixture.h"

namespace lookup_test {
namespace {

// `write_table` sets the record count to the highest item slot plus one, with at least the header
// record.
class StockAccessTest : public LookupTest {
protected:
    // A table of the header `size_code` with the header record and `items` only.
    void write_table(int size_code, std::vector<testing_support::StockItem> items = {},
                     bool index = true) {
        testing_support::StockTableImage spec;
        spec.size_code = size_code;
        spec.items = std::move(items);
        spec.records = 0;
        for (const auto& i : spec.items) spec.records = std::max<long>(spec.records, i.slot + 1);
        spec.records = std::max<long>(spec.records, 1);
        testing_support::write_stock_table(data_folder(), kStore, spec, index);
    }
    // The store is chosen first, then the index is loaded; the result is the slot count, negative
    // when the table is missing.
    int load(int capacity_code) {
        int n = 0;
        use_store();
        EXPECT_EQ(run("", [&] { n = lookup::LoadLookupIndex(capacity_code); }), 0);
        return n;
    }
};

TEST_F(StockAccessTest, SlotsAreTheTablesCappedByTheStoresCapacity) {
    const struct {
        int header, capacity, slots;
    } cases[] = {{20, 25, 10000}, {40, 25, 15000}, {40, 9, 5000},
                 {40, 37, 5000},  {40, 36, 26000}, {11, 36, 1000}};
    for (const auto& c : cases) {
        write_table(c.header);
        EXPECT_EQ(load(c.capacity), c.slots) << c.header << " " << c.capacity;
        EXPECT_EQ(common::stock().StockIndexText.size(), static_cast<size_t>(c.slots + 20));
    }
}

TEST_F(StockAccessTest, TheIndexIsFollowedByTwentyZeroBytes) {
    write_table(
        11, {testing_support::stock_item(1, 42, "A"), testing_support::stock_item(3, 300, "B")});
    ASSERT_EQ(load(25), 1000);
    const std::string& index = common::stock().StockIndexText;
    EXPECT_EQ(index[0], static_cast<char>(common::StockHash(42)));
    EXPECT_EQ(index[1], '\0');
    EXPECT_EQ(index[2], static_cast<char>(common::StockHash(300)));
    EXPECT_EQ(index.substr(1000), std::string(20, '\0'));
}

TEST_F(StockAccessTest, AMissingTableGivesNoSlotsAndNothingIsCreated) {
    // With no table the load gives -10000, no index and no file.
    EXPECT_EQ(load(25), -10000);
    EXPECT_TRUE(common::stock().StockIndexText.empty());
    EXPECT_TRUE(data_files().empty());

    write_table(20, {}, false);  // a table without its index: the index reads as zero bytes
    ASSERT_EQ(load(25), 10000);
    // 10000 slots plus the 20 trailing bytes, all zero.
    EXPECT_EQ(common::stock().StockIndexText, std::string(10020, '\0'));
    EXPECT_EQ(data_files(), std::vector<std::string>{"SHOP.TBL"});
}

}  // namespace
}  // namespace lookup_test
