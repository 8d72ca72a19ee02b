// The stock table viewer: opening, the two layouts, the list and its keys, the result.
#include "receive/stock_viewer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/stocktable.h"
#include "viewer_fixture.h"

namespace viewer_test {
namespace {

using testing_support::file_present;
using testing_support::read_file;
using testing_support::write_file;

// pad left-aligns s in n columns and cuts longer text; rpad right-aligns and leaves longer text
// whole. For example, pad("AB",4) is "AB  " and rpad("AB",4) is "  AB".
std::string pad(const std::string& s, size_t n) { return (s + std::string(n, ' ')).substr(0, n); }
std::string rpad(const std::string& s, size_t n) {
    return s.size() >= n ? s : std::string(n - s.size(), ' ') + s;
}
// Concatenates s n times; an n of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Slot 1 and 2 used, the rest of 5000 slots empty.
StockTableImage two_items() {
    StockTableImage spec;
    // The price is in hundredths under the usual store, so 1299 shows as 12.99 and 250 as 2.50.
    StockItem a = stock_item(1, 123456789012, "HAMMER 16 OZ", 1299);
    a.category = 3;
    a.vendor = 7;
    a.tax = '1';
    a.vendor_stock = "HM-16";
    StockItem b = stock_item(2, 42, "nail box", 250);
    b.category = 4;
    // Vendor 0 shows as NOBODY in the list.
    b.vendor = 0;
    b.tax = '2';
    b.vendor_stock = "NB-1";
    spec.items = {a, b};
    return spec;
}

class StockViewerTest : public ViewerTest {
protected:
    StockViewerTest() {
        StoreFileImage store = usual_store();
        // The 14-character name is longer than the 13-column category field, so the list shows it
        // cut to GARDENING SUP.
        store.category_names[4] = "GARDENING SUPP";
        write_store(store);
        write_table(two_items());
    }
};

// The rows of the first screen in layout 0.
std::vector<std::string> first_screen_layout0() {
    // The bar is a multibyte box-drawing character, so rows are compared as text and not by byte
    // counts.
    const std::string bar = "│";
    auto row = [&](const std::string& stock, const std::string& desc, const std::string& price,
                   const std::string& tax, const std::string& cat, const std::string& vendor) {
        // The field widths are 14 for the right-aligned stock number, 24 for the description, 7
        // for the right-aligned price, 1 for tax, 13 for category and 16 for vendor. With five
        // bars that makes 14+24+7+1+13+16+5 = 80 columns.
        return rpad(stock, 14) + bar + pad(desc, 24) + bar + rpad(price, 7) + bar + tax + bar +
               pad(cat, 13) + bar + pad(vendor, 16);
    };
    std::vector<std::string> rows;
    rows.push_back(
        "─┤    1├──────┬────────────────────────┬───────┬─┬─────────────┬────────────────");
    rows.push_back(
        "  STOCK NUMBER│DESCRIPTION             │PRICE  │T│CATEGORY     │VENDOR          ");
    rows.push_back(
        "──────────────┼────────────────────────┼───────┼─┼─────────────┼────────────────");
    rows.push_back(row("123456789012", "HAMMER 16 OZ", "12.99", "1", "HARDWARE", "ACME TOOLS CO."));
    rows.push_back(row("42", "nail box", "2.50", "2", "GARDENING SUP", "NOBODY"));
    // Empty slots still get a row: a blank stock number, 0.00, tax 0, NONE and NOBODY. Two items
    // plus 13 empty rows fill list rows 4 to 18.
    for (int r = 3; r <= 15; ++r) rows.push_back(row("", "", "0.00", "0", "NONE", "NOBODY"));
    // Row 19 closes the columns and opens the box that rows 20 to 23 fill.
    rows.push_back(
        "┌─────────────┴────────────────────────┴───────┴─┴─────────────┴───────────────┐");
    for (int r = 20; r <= 23; ++r) rows.push_back("│" + std::string(78, ' ') + "│");
    rows.push_back("└" + repeat("─", 78) + "┘");
    rows.push_back(
        "[↑],[↓],[HOME],[END],[PAGE]=Move [TAB]=Other [F1]=Search [ENTER]=Use [ESC]=Quit ");
    return rows;
}

TEST_F(StockViewerTest, FirstScreenInTheCategoryAndVendorLayout) {
    // In these tests, ENTER or ESC end the viewer with 0. A result of 3 comes back when the keys
    // run out with the viewer still showing.
    EXPECT_EQ(view(""), 3);
    const std::vector<std::string> expected = first_screen_layout0();
    // Screen rows count from 1 and the vector from 0.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(h().row(r), expected[size_t(r - 1)]) << "row " << r;
    // Colours: heading and list 15 on 1, the highlighted row and the counter 15 on 5.
    EXPECT_EQ(h().attr(2, 5), 0x1F);
    EXPECT_EQ(h().attr(4, 1), 0x5F);
    EXPECT_EQ(h().attr(4, 80), 0x5F);
    EXPECT_EQ(h().attr(5, 1), 0x1F);
    EXPECT_EQ(h().attr(1, 7), 0x5F);
    // Only the counter's columns on row 1 take the highlight colour: column 7 does, and the frame
    // at column 8 does not.
    EXPECT_EQ(h().attr(1, 8), 0x1F);
    EXPECT_EQ(h().attr(21, 1), 0x1F);
    EXPECT_TRUE(dialogs.empty());
    // The viewer's write probe leaves no TEST.TMP behind.
    EXPECT_FALSE(file_present(dir / "TEST.TMP"));
}

TEST_F(StockViewerTest, TabShowsTheVendorStockNumberLayout) {
    // Layout 1 replaces the category and vendor columns with a 30-column vendor stock number
    // column.
    EXPECT_EQ(view("{TAB}"), 3);
    EXPECT_EQ(h().row(1),
              "─┤    1├──────┬────────────────────────┬───────┬─┬──────────────────────────────");
    EXPECT_EQ(h().row(2),
              "  STOCK NUMBER│DESCRIPTION             │PRICE  │T│VENDOR STOCK NUMBER           ");
    EXPECT_EQ(h().row(3),
              "──────────────┼────────────────────────┼───────┼─┼──────────────────────────────");
    EXPECT_EQ(h().row(4),
              "  123456789012│HAMMER 16 OZ            │  12.99│1│HM-16                         ");
    EXPECT_EQ(h().row(19),
              "┌─────────────┴────────────────────────┴───────┴─┴─────────────────────────────┐");
    // The digit 9 switches back like TAB.
    EXPECT_EQ(view("{TAB}9"), 3);
    // Column 51 is where the fifth field starts: 14+1+24+1+7+1+1+1 = 50 columns come before it.
    EXPECT_EQ(text_at(2, 51, 8), "CATEGORY");
}

TEST_F(StockViewerTest, LayoutLinesAreEightyCharactersWithTheirBarsInPlace) {
    for (int decimal_code : {2, 3}) {
        StoreFileImage store;
        store.price_decimal_code = decimal_code;
        write_store(store);
        EXPECT_EQ(view(""), 3);
        // Decimal code 3 stores prices in whole units, which gives PriceFactor 100 and a mask with
        // no point. Code 2 gives factor 1 and the mask ####.##.
        EXPECT_EQ(common::stock().PriceFactor, decimal_code == 3 ? 100 : 1);
        receive::viewer::ViewerState v;
        v.priceMask = decimal_code == 3 ? "#######" : "####.##";
        receive::viewer::BuildLayoutLines(v);
        for (int layout = 0; layout <= 1; ++layout)
            for (int entry : {1, 2, 3, 5, 6}) {
                // layoutLines is indexed by entry, then by layout; entry 6 is checked only for its
                // length.
                const std::string& line = v.layoutLines[size_t(entry)][size_t(layout)];
                EXPECT_EQ(line.size(), 80u) << entry << "/" << layout;
                if (entry == 6) continue;
                // Columns 15, 40, 48 and 50 are the bars after fields of 14, 24, 7 and 1
                // characters: 15, 15+24+1, 40+7+1 and 48+1+1.
                for (size_t col : {15u, 40u, 48u, 50u})
                    EXPECT_NE(line[col - 1], ' ') << entry << " " << col;
                if (layout == 0) {
                    // Index 63 is column 64, the bar after the 13-column category: 50 + 13 + 1.
                    EXPECT_NE(line[63], ' ');
                }
            }
        // Prices in whole units show without decimals.
        EXPECT_EQ(text_at(4, 41, 7), decimal_code == 3 ? "   1299" : "  12.99");
    }
}

TEST_F(StockViewerTest, BlackAndWhiteColours) {
    // ColorMode 0 selects the monochrome attributes checked below.
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 15;
    EXPECT_EQ(view("{DOWN}"), 3);
    EXPECT_EQ(h().attr(2, 5), 0x0F);   // heading MonoForeground on 0
    EXPECT_EQ(h().attr(19, 5), 0x0F);  // closing line
    EXPECT_EQ(h().attr(4, 5), 0x07);   // list row 7 on 0 whatever MonoForeground is
    EXPECT_EQ(h().attr(5, 5), 0x70);   // highlighted row 0 on 7
    EXPECT_EQ(h().attr(1, 5), 0x70);   // counter 0 on MonoForeground (15 taken as 7)
}

TEST_F(StockViewerTest, EnterReturnsTheHighlightedStockNumberAndEscapeZero) {
    struct Case {
        const char* keys;
        int color_mode;
        double result;
    };
    // ENTER on the empty third slot gives 0 just like ESC, and F11 also ends the viewer with 0.
    const Case cases[] = {
        {"{ENTER}", 1, 123456789012},
        {"{ENTER}", 0, 123456789012},
        {"{DOWN}{ENTER}", 0, 42},
        {"{DOWN}{DOWN}{ENTER}", 1, 0},
        {"{ESC}", 1, 0},
        {"{DOWN}{F11}", 1, 0},
    };
    for (const Case& c : cases) {
        restart();
        common::shared().ColorMode = c.color_mode;
        // The lambda asserts that no error handler stays armed and that the stock file is still
        // open.
        EXPECT_EQ(view(c.keys,
                       [] {
                           EXPECT_FALSE(con::handler_armed());
                           EXPECT_TRUE(con::file_is_open(common::kStockFile));
                       }),
                  0)
            << c.keys;
        EXPECT_EQ(result, c.result) << c.keys;
    }
}

TEST_F(StockViewerTest, AltOneOpensTheSearchMenu) {
    EXPECT_EQ(view("{ALT+1}"), 3);
    // ALT+1 brings up the same search menu that F1 opens.
    EXPECT_EQ(text_at(20, 3, 12), "Search by...");
}

TEST_F(StockViewerTest, SecondCallReopensTheTableAndLeavesItForTheLookUp) {
    EXPECT_EQ(view("{ESC}"), 0);
    EXPECT_EQ(common::stock().StockSlots, 5000);
    StockTableImage bigger = two_items();
    // Size code 16 gives 6000 slots: code × 1000 − 10000, just as 12 gives 2000 and 11 gives 1000.
    bigger.size_code = 16;
    write_table(bigger);
    // The second call sees the new size, so it reopens the table instead of reusing the first one.
    // Afterwards FindStockRecord still works on what it left open.
    EXPECT_EQ(view("{ESC}",
                   [] {
                       EXPECT_EQ(common::stock().StockSlots, 6000);
                       EXPECT_EQ(common::FindStockRecord(42), 2);
                       EXPECT_EQ(common::FindStockRecord(123456789012), 1);
                   }),
              0);
}

// A table of 5000 slots with the used slots at the front (slots 1-40, stock numbers 1000 +
// slot) or one more used slot at `late`.
StockTableImage front_table(int late = 0, int used = 40) {
    StockTableImage spec;
    // Stock numbers are 1000 + slot, so the row text shows which slot is on screen.
    for (int s = 1; s <= used; ++s) spec.items.push_back(stock_item(s, 1000 + s, "ITEM", 100));
    if (late > 0) spec.items.push_back(stock_item(late, 1000 + late, "LATE", 100));
    return spec;
}

TEST_F(StockViewerTest, PagingHomeEndAndArrowsStayInTheTable) {
    struct Case {
        int late, used;
        std::string keys;
        int slot, row;  // slot counter and highlighted row afterwards
    };
    // Fifteen DOWN presses reach the last of the 15 list rows.
    const std::string downs15 = repeat("{DOWN}", 15);
    // PGDN and PGUP move 15 slots and keep the highlighted row. END goes to the last used slot on
    // row 1, unless that slot lies in the last 14. In that case the last page shows from slot 4986
    // and slot 4995 lands on row 10, since 4995 − 4986 + 1 = 10. With no used slot, END stays at
    // slot 1.
    const std::vector<Case> cases = {
        {0, 40, "", 1, 1},
        {0, 40, "{PGDN}", 16, 1},
        {0, 40, "{DOWN}{DOWN}{PGDN}", 18, 3},
        {0, 40, "{DOWN}{DOWN}{PGDN}{PGUP}", 3, 3},
        {0, 40, "{PGUP}{UP}", 1, 1},
        {0, 40, downs15, 16, 15},
        {0, 40, "{END}", 40, 1},
        {0, 40, "{END}{UP}", 39, 1},
        {0, 40, "{END}{HOME}", 1, 1},
        {0, 40, "{DOWN}{HOME}", 1, 1},
        {4995, 3, "{END}", 4995, 10},  // the last used slot within the last 14
        {4995, 3, "{END}{PGDN}", 4995, 10},
        {4995, 3, "{END}" + repeat("{DOWN}", 6), 5000, 15},
        {4995, 3, "{END}{PGUP}", 4980, 10},
        {4000, 3, "{END}", 4000, 1},  // far behind the empty end of the table
        {0, 0, "{END}", 1, 1},        // no used slot
        {0, 0, "{PGDN}{END}", 1, 1},
    };
    for (const Case& c : cases) {
        restart();
        write_table(front_table(c.late, c.used));
        EXPECT_EQ(view(c.keys), 3) << c.keys;
        EXPECT_EQ(counter(), c.slot) << c.keys;
        EXPECT_EQ(highlighted_row(), c.row) << c.keys;
    }
}

TEST_F(StockViewerTest, EndShowsTheLastPageWithTheLastUsedSlotHighlighted) {
    write_table(front_table(4995, 3));
    EXPECT_EQ(view("{END}"), 3);
    EXPECT_EQ(row_number(1), "");
    // Row 10 shows 5995, which is 1000 + 4995. Row 1 is blank because slot 4986 is empty.
    EXPECT_EQ(row_number(10), "5995");
    EXPECT_EQ(view("{END}{ENTER}"), 0);
    EXPECT_EQ(result, 5995);
}

TEST_F(StockViewerTest, RightMovesTheHighlightDownOnceThePositionPassesNine) {
    struct Case {
        int flag;
        std::string keys;
        int row;
    };
    // With flag 0, nine RIGHT presses move the highlight down one row and seventeen reach row 3;
    // with flag 5 it takes ten. A typed x followed by one RIGHT also reaches row 2, and LEFT never
    // moves the highlight above row 1.
    const std::vector<Case> cases = {
        {0, repeat("{RIGHT}", 8), 1},  {0, repeat("{RIGHT}", 9), 2},
        {0, repeat("{RIGHT}", 17), 3}, {0, "x{RIGHT}", 2},
        {0, repeat("{LEFT}", 20), 1},  {5, repeat("{RIGHT}", 9), 1},
        {5, repeat("{RIGHT}", 10), 2},
    };
    for (const Case& c : cases) {
        restart();
        StoreFileImage store = usual_store();
        store.seventh_column_flag = c.flag;
        write_store(store);
        EXPECT_EQ(view(c.keys), 3) << c.keys;
        EXPECT_EQ(highlighted_row(), c.row) << c.flag << " " << c.keys;
    }
}

TEST_F(StockViewerTest, TheProbeLeavesAFileItDidNotMakeAlone) {
    write_file(dir / "TEST.TMP", "KEEP");
    EXPECT_EQ(view("{ESC}"), 0);
    EXPECT_EQ(read_file(dir / "TEST.TMP"), "KEEP");
    // The probe does not fall back to a numbered name either.
    EXPECT_FALSE(file_present(dir / "TEST001.TMP"));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(StockViewerTest, WithoutAStoreFileTheCategoryFileGivesNamesAndPriceFactor) {
    // With no store file, names and PriceFactor come from MYSTORE.CAT on NewDrive. Factor 100
    // shows 1299 as "   1299".
    std::remove((dir / "MYSTORE.POS").c_str());
    testing_support::CategoryFileImage cat;
    cat.category_names[3] = "FROM CAT";
    cat.vendor_names[7] = "CAT VENDOR";
    cat.price_factor = 100;
    testing_support::write_category_file(dir / "MYSTORE.CAT", cat);
    common::shared().NewDrive = "G:";
    EXPECT_EQ(view(""), 3);
    EXPECT_EQ(text_at(4, 41, 40), "   1299│1│FROM CAT     │CAT VENDOR      ");
    EXPECT_EQ(common::stock().PriceFactor, 100);
    EXPECT_FALSE(file_present(dir / "MYSTORE.POS"));
}

// A table without slots (size code 0 or 10, or no table at all) shows an empty list and
// stays in place whatever key comes.
TEST_F(StockViewerTest, ATableWithoutSlotsShowsAnEmptyList) {
    // -1 means no table file at all; the other two size codes give tables with records but no
    // slots.
    for (int size_code : {0, 10, -1}) {
        restart();
        std::remove((dir / "MYSTORE.TBL").c_str());
        if (size_code >= 0) {
            StockTableImage spec;
            spec.size_code = size_code;
            spec.records = 30;
            write_table(spec);
        }
        EXPECT_EQ(view("{END}{PGDN}{DOWN}{DOWN}{RIGHT}{PGUP}{UP}{TAB}"), 3) << size_code;
        for (int r = 4; r <= 18; ++r) EXPECT_EQ(h().row(r), std::string(80, ' ')) << r;
        EXPECT_EQ(counter(), 1);
        EXPECT_EQ(view("{END}{ENTER}"), 0);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(view("{F1}30{ENTER}{PGDN}{END}"), 3);  // a price search for 0 finds nothing
        EXPECT_EQ(text_at(20, 3, 12), "Search by...");
        EXPECT_EQ(counter(), 1);
        EXPECT_TRUE(dialogs.empty());
        EXPECT_EQ(con::last_error(), 0);
        // Only when no table existed must the viewer leave none behind.
        EXPECT_FALSE(file_present(dir / "MYSTORE.TBL") && size_code < 0);
    }
}

}  // namespace
}  // namespace viewer_test
