// The stock table viewer's searches: the menu, every search kind with its hit order and
// repeat, the name chart, and the scan itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/stocktable.h"
#include "receive/stock_viewer.h"
#include "viewer_fixture.h"

namespace viewer_test {
namespace {

namespace vw = receive::viewer;

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

StockItem item(int slot, double number, const std::string& desc, long price, int cat, int vendor,
               char tax, const std::string& vstock) {
    StockItem i = stock_item(slot, number, desc, price);
    i.category = cat;
    i.vendor = vendor;
    i.tax = tax;
    i.vendor_stock = vstock;
    return i;
}

StockTableImage search_table() {
    StockTableImage spec;  // 5000 slots
    spec.items = {
        item(1, 1001, "RED WIDGET", 500, 3, 7, '1', "AB-100"),
        item(2, 1002, "blue gadget", 1250, 4, 0, '2', "XY-200"),
        item(4, 1004, "SPARE PART", 777, 4, 2, '1', "QQ"),
        item(5, 1005, "Green Widget", 1250, 3, 7, '1', "ab-105 z"),
        item(4990, 5990, "OLD WIDGET", 999, 9, 9, '3', "ZZ-9"),
    };
    return spec;
}

class ViewerSearchTest : public ViewerTest {
protected:
    ViewerSearchTest() {
        write_store(usual_store());
        write_table(search_table());
    }
    bool menu_shown() const { return text_at(20, 3, 12) == "Search by..."; }
};

TEST_F(ViewerSearchTest, EveryKindFindsItsHitsInSlotOrderAndRepeatWalksOn) {
    struct Case {
        std::string search;     // keys after F1 that start the search
        std::vector<int> hits;  // the slot shown after the search and after each repeat
    };
    const std::vector<Case> cases = {
        {"2widget{ENTER}", {5, 4990, 1, 5}},
        {"2  Widget  {ENTER}", {5, 4990}},   // blanks at the ends do not count
        {"2d wid{ENTER}", {4990, 1, 4990}},  // across the blank between two words
        {"7ab-10{ENTER}", {5, 1, 5}},        // vendor stock number, any case
        {"31250{ENTER}", {2, 5, 2}},         // price in hundredths as stored
        {"62{ENTER}", {2, 2}},               // tax rate; the only match found again
        {"43{ENTER}", {5, 1, 5}},            // category
        {"59{ENTER}", {4990, 4990}},         // vendor
        {"40{ENTER}", {3, 6}},               // category 0 stops at empty slots
        {"11005{ENTER}", {5, 5}},            // stock number: the same item again
    };
    for (const Case& c : cases) {
        restart();
        write_table(search_table());  // the index in memory again
        std::string keys = "{F1}" + c.search;
        for (size_t i = 0; i < c.hits.size(); ++i) {
            if (i > 0) keys += "8";
            EXPECT_EQ(view(keys), 3) << keys;
            EXPECT_TRUE(menu_shown()) << keys;
            EXPECT_EQ(counter(), c.hits[i]) << keys;
            const int row = c.hits[i] > 4986 ? c.hits[i] - 4985 : 1;
            EXPECT_EQ(highlighted_row(), row) << keys;
        }
        EXPECT_TRUE(h().sounds().empty()) << c.search;
    }
}

TEST_F(ViewerSearchTest, TheHitStaysHighlightedWhenTheMenuIsLeft) {
    EXPECT_EQ(view("{F1}2widget{ENTER}{ESC}{ENTER}"), 0);
    EXPECT_EQ(result, 1005);
    EXPECT_EQ(view("{F1}11002{ENTER}9{ENTER}"), 0);
    EXPECT_EQ(result, 1002);
}

TEST_F(ViewerSearchTest, MissesLeaveTheListWhereItWas) {
    const char* const misses[] = {
        "19999{ENTER}", "1{ENTER}", "1{ESC}", "2nothing{ENTER}", "38888{ENTER}", "3{ESC}",
        "67{ENTER}",    "6{ESC}",   "8",      "2abc{ESC}{ESC}8",
    };
    for (const char* keys : misses) {
        restart();
        EXPECT_EQ(view(std::string("{DOWN}{F1}") + keys), 3) << keys;
        EXPECT_TRUE(menu_shown()) << keys;
        EXPECT_EQ(counter(), 0) << keys;  // no row highlighted: topSlot - 1
        EXPECT_EQ(highlighted_row(), 0) << keys;
        EXPECT_EQ(view(std::string("{DOWN}{F1}") + keys + "{ESC}"), 3) << keys;
        EXPECT_EQ(highlighted_row(), 2) << keys;
    }
}

TEST_F(ViewerSearchTest, TheMenuKeysAndItsExit) {
    EXPECT_EQ(view("{DOWN}{DOWN}{F1}"), 3);
    EXPECT_TRUE(menu_shown());
    EXPECT_EQ(text_at(21, 16, 30), "2. Description   6. Tax rate  ");
    EXPECT_EQ(h().row(25),
              std::string(27, ' ') + "Press [ESC] to cancel search." + std::string(24, ' '));
    EXPECT_EQ(counter(), 0);
    EXPECT_EQ(highlighted_row(), 0);
    // "0", letters, ENTER and TAB mean nothing in the menu; F2 opens no calculator.
    EXPECT_EQ(view("{DOWN}{DOWN}{F1}0x{ENTER}{TAB}{F2}"), 3);
    EXPECT_TRUE(menu_shown());
    for (const char* leave : {"{ESC}", "9"}) {
        EXPECT_EQ(view(std::string("{DOWN}{DOWN}{F1}") + leave), 3);
        EXPECT_EQ(highlighted_row(), 3);
        EXPECT_EQ(counter(), 3);
        EXPECT_EQ(text_at(21, 2, 78), std::string(78, ' '));
        // The legend comes back, without the two arrows of the first drawing.
        EXPECT_EQ(text_at(25, 1, 21), "[ ],[ ],[HOME],[END],");
        EXPECT_EQ(text_at(24, 1, 3), "└──");
    }
}

TEST_F(ViewerSearchTest, ListMovesInTheMenu) {
    // PgDn in the menu moves the start of the next scan; moving the list before F1 does not.
    EXPECT_EQ(view("{F1}{PGDN}2widget{ENTER}"), 3);
    EXPECT_EQ(counter(), 4990);
    EXPECT_EQ(view("{PGDN}{F1}2widget{ENTER}"), 3);
    EXPECT_EQ(counter(), 5);
    // Home and End highlight row 1 and the last used slot while the menu is open.
    EXPECT_EQ(view("{F1}{END}"), 3);
    EXPECT_EQ(counter(), 4990);
    EXPECT_EQ(highlighted_row(), 5);
    EXPECT_EQ(view("{F1}{END}{HOME}"), 3);
    EXPECT_EQ(highlighted_row(), 1);
    // ... and the highlight the list had comes back when the menu is left.
    EXPECT_EQ(view("{DOWN}{F1}{END}{ESC}"), 3);
    EXPECT_EQ(highlighted_row(), 2);
    EXPECT_EQ(counter(), 4987);
}

TEST_F(ViewerSearchTest, EntriesShareTheirNumber) {
    // After a price search for 12.50 the tax rate field holds 1250, which finds nothing.
    EXPECT_EQ(view("{F1}31250{ENTER}6{ENTER}"), 3);
    EXPECT_EQ(counter(), 2);
    // The same number in the category entry is out of range: the error sound at each
    // ending key, and the entry stays open.
    EXPECT_EQ(view("{F1}31250{ENTER}4{ENTER}{ENTER}"), 3);
    EXPECT_EQ(h().tones(), (std::vector<double>{1500, 1000, 1500, 1000}));
    EXPECT_FALSE(menu_shown());
    EXPECT_EQ(text_at(21, 6, 22), "Enter Category number:");
}

TEST_F(ViewerSearchTest, CategoryEscapeAndMissReturnToTheLastHit) {
    EXPECT_EQ(view("{F1}4{ESC}"), 3);
    EXPECT_EQ(counter(), 1);  // no hit yet: slot 1
    EXPECT_EQ(highlighted_row(), 1);
    EXPECT_EQ(view("{F1}59{ENTER}455{ENTER}"), 3);
    EXPECT_EQ(counter(), 4990);
    EXPECT_EQ(highlighted_row(), 5);
    // The list heading is back in place of the chart.
    EXPECT_EQ(h().row(2),
              "  STOCK NUMBER│DESCRIPTION             │PRICE  │T│CATEGORY     │VENDOR          ");
    EXPECT_EQ(text_at(24, 10, 60), repeat("─", 60));
}

TEST_F(ViewerSearchTest, TheNameChartPages) {
    EXPECT_EQ(view("{F1}4"), 3);
    EXPECT_EQ(text_at(1, 40, 3), "┬──");
    EXPECT_EQ(text_at(2, 40, 40), "│NO. Category        NO. Category       ");
    EXPECT_EQ(text_at(3, 40, 40), "┼───┬───────────────┬───┬───────────────");
    EXPECT_EQ(text_at(4, 40, 40), "│  0│NONE           │ 20│               ");
    EXPECT_EQ(text_at(7, 40, 40), "│  3│HARDWARE       │ 23│               ");
    EXPECT_EQ(text_at(23, 40, 40), "│ 19│               │ 39│               ");
    EXPECT_EQ(text_at(24, 40, 40), "┴───┴───────┤Page  1 of  7├─────────────");
    EXPECT_EQ(view("{F1}4{PGUP}"), 3);
    EXPECT_EQ(text_at(24, 40, 40), "┴───┴───────┤Page  1 of  7├─────────────");
    EXPECT_EQ(view("{F1}5{PGDN}"), 3);
    EXPECT_EQ(text_at(2, 40, 40), "│NO. Vendor          NO. Vendor         ");
    EXPECT_EQ(text_at(4, 40, 40), "│ 40│               │ 60│               ");
    EXPECT_EQ(text_at(24, 40, 40), "┴───┴───────┤Page  2 of  7├─────────────");
    EXPECT_EQ(view("{F1}5" + repeat("{PGDN}", 8)), 3);
    EXPECT_EQ(text_at(4, 40, 40), "│240│               │260│               ");
    EXPECT_EQ(text_at(20, 40, 40), "│256│               │276│               ");
    EXPECT_EQ(text_at(24, 40, 40), "┴───┴───────┤Page  7 of  7├─────────────");
    EXPECT_TRUE(h().sounds().empty());
}

TEST_F(ViewerSearchTest, TheStockNumberSearchUsesTheIndexPassedIn) {
    const std::string index = common::stock().StockIndexText;
    common::stock().StockIndexText.clear();
    h().keys("{F1}11005{ENTER}{ESC}{ENTER}");
    double number = -1;
    EXPECT_EQ(h().run([&] { receive::StockTableViewer(number, index); }), 0);
    EXPECT_EQ(number, 1005);
    EXPECT_EQ(common::stock().StockIndexText, "");
}

// --- the scan and the hit, driven directly ------------------------------------------------

class ViewerScanTest : public ViewerSearchTest {
protected:
    ViewerScanTest() { common::OpenStockTable(); }
    vw::ViewerState v;
};

TEST_F(ViewerScanTest, TheFirstScanTestsSlotTwoFirstAndSlotOneLast) {
    v.searchText = "RED";
    EXPECT_EQ(vw::ScanStockTable(v, 2), 1);
    EXPECT_EQ(text_at(23, 38, 4), "   1");  // the counter shows the last slot read
    v.searchFrom = 5;
    v.searchValue = 3;
    EXPECT_EQ(vw::ScanStockTable(v, 4), 1);  // past the end, round to slot 1
    EXPECT_EQ(text_at(22, 22, 4), "   1");
    v.searchFrom = 1;
    v.searchText = "NOWHERE";
    EXPECT_EQ(vw::ScanStockTable(v, 7), 0);
    EXPECT_EQ(text_at(23, 38, 4), "   1");
    EXPECT_EQ(con::record_buffer(common::kStockFile).substr(0, 10), "RED WIDGET");
}

TEST(ViewerScanCounter, ShowsTheSlotAsThePictureFormatDoes) {
    for (int slot : {0, 1, 42, 999, 9999, 10000, 123456, 2147483647, -5}) {
        char text[16];
        EXPECT_EQ(std::string(vw::ScanCounterText(slot, text)), con::format_using("####", slot))
            << slot;
    }
}

TEST_F(ViewerScanTest, AHitNearTheEndFillsTheLastPage) {
    vw::BuildLayoutLines(v);
    for (int hit : {5000, 4980, 4986, 4987, 1}) {
        v.hitSlot = hit;
        vw::ShowSearchHit(v);
        EXPECT_EQ(v.searchFrom, hit);
        EXPECT_EQ(v.topSlot, std::min(hit, 4986));
        EXPECT_EQ(v.highlightRow, hit - v.topSlot + 1);
        EXPECT_EQ(v.savedRow, v.highlightRow);
    }
}

}  // namespace
}  // namespace viewer_test
