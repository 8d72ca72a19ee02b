// Finding an item by a piece of its vendor stock number.
#include "receive/vendor_lookup.h"

#include "common/stocktable.h"
#include "stock_access_fixture.h"

namespace stock_access_test {
namespace {

using testing_support::stock_item;
using testing_support::StockItem;
using testing_support::StockTableImage;

constexpr int kRow = 10;  // the page line's screen row

class VendorLookupTest : public StockAccessTest {
protected:
    VendorLookupTest() {
        fs::create_directory(drive_g_);
        map_drive('G', drive_g_);
    }

    // A table of `size_code` (1000 slots for 11) whose slot n holds stock number 100000 + n
    // and vendor stock number "VS" + n in four digits + "Q", unless `items` are given.
    void open_table(std::vector<StockItem> items = {}, int size_code = 11, bool fill = true) {
        StockTableImage spec;
        spec.size_code = size_code;
        const int slots = size_code * 1000 - 10000;
        if (fill)
            for (int n = 1; n <= slots; ++n) {
                StockItem item = stock_item(n, 100000 + n, "ITEM " + std::to_string(n), 100 * n);
                item.vendor_stock = "VS" + four(n) + "Q";
                spec.items.push_back(item);
            }
        for (const StockItem& item : items) {
            if (fill) spec.items[size_t(item.slot - 1)] = item;
            else spec.items.push_back(item);
        }
        testing_support::write_stock_table(drive_g_, "MYSTORE", spec);
        auto& sh = common::shared();
        sh.DataDrive = "G:";
        sh.DataFileName = "MYSTORE";
        ASSERT_TRUE(common::OpenStockTable());
        ASSERT_EQ(common::stock().StockSlots, slots);
    }
    static std::string four(int n) {
        std::string s = std::to_string(n);
        return std::string(4 - std::min<size_t>(4, s.size()), '0') + s;
    }

    double lookup(const std::string& keys, double start = 4242) {
        double stock_number = start;
        int row = kRow;
        EXPECT_EQ(run(keys, [&] { receive::VendorStockLookup(row, stock_number); }), 0) << keys;
        EXPECT_TRUE(returned_) << keys;
        return stock_number;
    }
    // Screens noted before each key, one per key: 25 rows of code-page-437 bytes.
    std::vector<std::vector<std::string>> screens_;
    void note_screens() {
        screens_.clear();
        h().on_key([this](size_t) {
            std::vector<std::string> rows;
            for (int r = 1; r <= 25; ++r) rows.push_back(h().row_bytes(r));
            screens_.push_back(rows);
        });
    }
    double lookup_noting(const std::string& keys, double start = 4242) {
        double stock_number = start;
        int row = kRow;
        h().keys(keys);
        note_screens();
        EXPECT_EQ(h().run([&] { receive::VendorStockLookup(row, stock_number); }), 0);
        return stock_number;
    }
    const std::string drive_g_ = folder_ / "driveg";

    static std::string line(const std::vector<std::string>& screen, int row) {
        return screen[size_t(row - 1)];
    }
};

TEST_F(VendorLookupTest, MatchingIgnoresTheStoredCaseOnly) {
    struct Case {
        const char* stored;
        const char* search;
        bool match;
    };
    const Case cases[] = {
        {"abc-123", "ABC", true},
        {"xxABC-1239", "C-12", true},
        {"abc 12", "C 1", true},
        {"abc12", "C 1", false},
        {"abc", "abc", false},
        {"\xE4"
         "bc",
         "\xE4", true},
        {"", "A", false},
        {"A", "A", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(receive::VendorStockMatches(c.stored, c.search), c.match)
            << c.stored << "/" << c.search;
}

TEST_F(VendorLookupTest, ListRowLayout) {
    const std::string row =
        receive::VendorListRow("            123456", "DESCRIPTION", "   1500", "VENDOR-1");
    ASSERT_EQ(row.size(), 78u);
    EXPECT_EQ(row.substr(0, 14), "        123456");
    EXPECT_EQ(row[14], '\xB3');
    EXPECT_EQ(row.substr(15, 24), "DESCRIPTION             ");
    EXPECT_EQ(row[39], '\xB3');
    EXPECT_EQ(row.substr(40, 7), "  15.00");  // hundredths, whatever the price factor
    EXPECT_EQ(row[47], '\xB3');
    EXPECT_EQ(row.substr(48), "VENDOR-1" + std::string(22, ' '));

    // The right 13 of 18 characters; long texts cut; an overflowing price keeps the row.
    const std::string wide = receive::VendorListRow("123456789012345678", std::string(30, 'D'),
                                                    "1000000", std::string(40, 'V'));
    EXPECT_EQ(wide.size(), 78u);
    EXPECT_EQ(wide.substr(1, 13), "6789012345678");
    EXPECT_EQ(wide.substr(15, 24), std::string(24, 'D'));
    EXPECT_EQ(wide.substr(40, 9), "%10000.00");
}

TEST_F(VendorLookupTest, HitsOneAfterAnotherThenNotFoundThenAgainFromTheStart) {
    StockItem a = stock_item(7, 777, "SEVENTH", 1500);
    a.vendor_stock = "abc-123";
    StockItem b = stock_item(30, 3030, "THIRTIETH", 2500);
    b.vendor_stock = "XABC-1239";
    open_table({a, b});
    const double chosen = lookup_noting("abc{ENTER}22{ENTER}1");
    EXPECT_EQ(chosen, 777);
    ASSERT_EQ(screens_.size(), 8u);  // a, b, c, ENTER, 2, 2, ENTER, 1
    // Before the first "2": the hit of slot 7 in the page line and the prompts.
    const auto& hit7 = screens_[4];
    EXPECT_EQ(line(hit7, kRow).substr(27, 14), "           777");
    EXPECT_EQ(line(hit7, kRow).substr(52, 24), "SEVENTH" + std::string(17, ' '));
    EXPECT_EQ(line(hit7, 9).substr(3, 15), "1 Correct item ");
    EXPECT_EQ(line(hit7, 10).substr(3, 15), "2 Continue look");
    EXPECT_EQ(line(hit7, 12).substr(8, 5), "    7");  // the slot counter
    // Then slot 30, then nothing further.
    EXPECT_EQ(line(screens_[5], kRow).substr(27, 14), "          3030");
    EXPECT_EQ(line(screens_[6], 9).substr(3, 15), "[F1]=View table");  // the field again
    EXPECT_EQ(line(screens_[6], 12).substr(8, 5), " 1000");            // every slot was searched
    EXPECT_EQ(line(screens_[6], 6).substr(3, 3), "ABC");               // the text is kept
    EXPECT_EQ(error_sounds(), 1);
    // ENTER searched again from slot 1.
    EXPECT_EQ(line(screens_[7], kRow).substr(27, 14), "           777");
}

// A table that cannot be read (here its file number closed under the look-up): the read's
// box says so, and the search goes back to its text without "NOT FOUND" or its sound.
TEST_F(VendorLookupTest, ASlotThatCannotBeReadIsNoNotFound) {
    open_table();
    con::file_close(common::kStockFile);
    EXPECT_EQ(lookup("VS0005Q{ENTER}y{ESC}"), 0);
    EXPECT_TRUE(showed("Unhandled Error #"));
    EXPECT_FALSE(showed("NOT FOUND"));
    EXPECT_EQ(error_sounds(), 0);
}

TEST_F(VendorLookupTest, EnterAndOneTakeTheHitEscapeInTheFieldGivesZero) {
    open_table();
    EXPECT_EQ(lookup("VS0042Q{ENTER}{ENTER}"), 100042);
    restart();
    open_table();
    EXPECT_EQ(lookup("{ESC}"), 0);
}

TEST_F(VendorLookupTest, AnEmptyTextIsRefused) {
    open_table();
    EXPECT_EQ(lookup("   {ENTER}{ENTER}{ESC}"), 0);
    EXPECT_EQ(error_sounds(), 2);
}

TEST_F(VendorLookupTest, CancelAtTheHitGoesBackToTheFieldWithTheText) {
    open_table();
    lookup_noting("VS0005Q{ENTER}{ESC}3{ESC}");
    // ESC at the prompt: back to the field, not out of the look-up; "3" goes on editing.
    EXPECT_EQ(line(screens_[9], 6).substr(3, 7), "VS0005Q");
    EXPECT_EQ(line(screens_[9], 9).substr(3, 15), "[F1]=View table");
    EXPECT_EQ(line(screens_[9], 10).substr(3, 15), "[ESC]=Cancel   ");
}

TEST_F(VendorLookupTest, F1InTheFieldHandsOverToTheViewer) {
    open_table();
    EXPECT_EQ(lookup("{F1}{ENTER}"), 100001);  // the viewer's first row
    restart();
    open_table();
    EXPECT_EQ(lookup("{F1}{ESC}"), 0);
}

TEST_F(VendorLookupTest, OtherKeysAtTheHitAreIgnored) {
    open_table();
    EXPECT_EQ(lookup("VS0005Q{ENTER}x{DOWN}9{ENTER}"), 100005);
}

// The list: [F1] at a hit opens it on the hit; its keys move within the table.
TEST_F(VendorLookupTest, ListKeys) {
    struct Case {
        int hit;
        std::string keys;
        int slot;
    };
    const Case cases[] = {
        {1, "{UP}", 1},
        {1, "{UP}{UP}{DOWN}", 2},
        {1000, "{DOWN}", 1000},
        {500, "{PGDN}", 506},
        {998, "{PGDN}", 1000},
        {3, "{PGUP}", 1},
        {500, "{PGUP}", 494},
        {500, "{HOME}", 1},
        {500, "{END}", 500},
        {10, "{UP}{UP}", 8},
        {10, "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}", 17},
    };
    for (const Case& c : cases) {
        restart();
        open_table();
        const std::string keys = "VS" + four(c.hit) + "Q{ENTER}{F1}" + c.keys + "{ENTER}";
        EXPECT_EQ(lookup(keys), 100000 + c.slot) << c.hit << " " << c.keys;
    }
}

TEST_F(VendorLookupTest, ListOpensOnTheHitAndKeepsItsTopWithinTheTable) {
    open_table();
    lookup_noting("VS0998Q{ENTER}{F1}{ESC}");
    const auto& list = screens_.back();  // before ESC
    // Top slot 995: the hit is on the fourth row, highlighted.
    EXPECT_EQ(line(list, 18).substr(1, 14), "        100995");
    EXPECT_EQ(line(list, 21).substr(1, 14), "        100998");
    EXPECT_EQ(line(list, 17).substr(18, 7), "\xB4  998\xC3");
    EXPECT_EQ(line(list, 25).substr(0, 9), "[\x18] [\x19] [");
    EXPECT_EQ(h().bg(21, 5), 5);
    EXPECT_EQ(h().bg(20, 5), 1);
}

TEST_F(VendorLookupTest, EscapeInTheListLeavesTheStockNumberAsItWas) {
    open_table();
    EXPECT_EQ(lookup("VS0020Q{ENTER}{F1}{DOWN}{ESC}", 4242), 4242);
    EXPECT_EQ(text_at(23, 6, 9), std::string(9, ' '));
}

TEST_F(VendorLookupTest, PricesAreShownInHundredthsWhateverThePriceFactor) {
    StockItem item = stock_item(1, 55, "PRICED", 1500);
    item.vendor_stock = "PRICE";
    open_table({item});
    common::stock().PriceFactor = 100;
    lookup_noting("PRICE{ENTER}{F1}{ESC}");
    EXPECT_EQ(line(screens_.back(), 18).substr(41, 7), "  15.00");
}

TEST_F(VendorLookupTest, AScanReadsTheTableInLargeBlocks) {
    open_table({}, 40, false);  // 30,000 empty slots
    ASSERT_EQ(common::stock().StockSlots, 30000);
    const long long before = con::file_read_calls();
    EXPECT_EQ(lookup("NOWHERE{ENTER}{ESC}"), 0);
    EXPECT_LT(con::file_read_calls() - before, 300);  // not one per slot
    EXPECT_EQ(text_at(12, 9, 5), "30000");
}

}  // namespace
}  // namespace stock_access_test
