// The receiving page list: its cursor and scroll rules, the look of its rows and scroll bar,
// its ways out, and the load of the chosen page.
#include <filesystem>

#include "common/list_cursor.h"
#include "page_ui_fixture.h"

namespace page_test {
namespace {

using receive::Step;
// Keyboard key codes as MoveListCursor receives them.
constexpr int kHome = 71, kUp = 72, kPgUp = 73, kEnd = 79, kDown = 80, kPgDn = 81;

// top is the first page shown and row the highlighted row, from 1 to kListRows, so the highlighted
// page is top + row - 1; the Down case from row 20 with 22 pages shows kListRows is 20.
TEST(ListCursor, KeysMoveWithinThePages) {
    const struct {
        int pages, top, row, key, want_top, want_row;
    } cases[] = {
        {5, 1, 1, kEnd, 1, 5},                                 // End with fewer than 20 pages
        {5, 1, 5, kDown, 1, 5},                                // Down on the last page does nothing
        {5, 1, 1, kPgDn, 1, 1},                                // no page 21 places below
        {22, 1, 20, kDown, 2, 20},                             // Down from row 20 scrolls one page
        {22, 2, 20, kDown, 3, 20}, {22, 3, 20, kDown, 3, 20},  // page 22 is the last
        {25, 1, 1, kPgDn, 6, 1},                               // PgDn stops at the last full view
        {25, 6, 1, kPgUp, 1, 1},   {25, 1, 5, kPgDn, 1, 5},    // page 26 does not exist
        {21, 1, 1, kPgDn, 1, 1},   {21, 1, 20, kDown, 2, 20},  // but Down reaches page 21
        {45, 1, 1, kPgDn, 21, 1},  {40, 10, 3, kEnd, 21, 20},
        {40, 21, 20, kHome, 1, 1}, {40, 1, 1, kUp, 1, 1},  // Up at the top stays
        {40, 5, 1, kUp, 4, 1},     {40, 5, 7, kUp, 5, 6},
        {40, 5, 7, 13, 5, 7},  // other keys change nothing
    };
    // Each case starts from copies of its own top and row, and a failure names the case it came
    // from.
    for (const auto& c : cases) {
        int top = c.top, row = c.row;
        common::MoveListCursor(c.key, receive::kListRows, c.pages, top, row);
        EXPECT_EQ(top, c.want_top)
            << c.pages << " pages, top " << c.top << " row " << c.row << " key " << c.key;
        EXPECT_EQ(row, c.want_row)
            << c.pages << " pages, top " << c.top << " row " << c.row << " key " << c.key;
    }
}

// The thumb row is 1 + round((page - 1) / pages x 19): page 2 of 2 gives 1 + 10 = 11, page 1
// always gives 1.
TEST(ListCursor, ThumbFollowsTheHighlightedPage) {
    EXPECT_EQ(receive::ListThumbRow(1, 2), 1);
    EXPECT_EQ(receive::ListThumbRow(2, 2), 11);    // 9.5 rounds to 10
    EXPECT_EQ(receive::ListThumbRow(20, 20), 19);  // 18.05 rounds to 18
    EXPECT_EQ(receive::ListThumbRow(40, 40), 20);  // 18.525 rounds to 19
    EXPECT_EQ(receive::ListThumbRow(1, 1), 1);
}

// Row layout: invoice in 8 columns, bar, P and the page number in 3, bar, vendor in 36, bar, date,
// bar, time, 68 columns in all.
TEST(ListRow, PictureOfAPage) {
    receive::PageSummary s{42, 3, "ACME" + std::string(32, ' '), "12-02-2026", " 9:15a"};
    EXPECT_EQ(receive::PageRowText(s), "      42" + bar() + "P  3" + bar() + "ACME" +
                                           std::string(32, ' ') + bar() + "12-02-2026" + bar() +
                                           " 9:15a");

    // The test asserts the row is still 68 wide even though the "%" invoice takes 10 columns.
    s.invoice = 100000000;  // too wide: the picture's leading "%", and the row keeps its width
    const std::string wide = receive::PageRowText(s);
    EXPECT_EQ(wide.substr(0, 11), "%100000000" + bar());
    EXPECT_EQ(wide.size(), 68u);
    // -9999999 fills the 8 columns exactly; -10000000 needs 9 and so gets the "%" picture.
    s.invoice = -9999999;
    EXPECT_EQ(receive::PageRowText(s).substr(0, 8), "-9999999");
    s.invoice = -10000000;
    EXPECT_EQ(receive::PageRowText(s)[0], '%');
}

// list runs ReceivingPageList with a key script and returns its Step; page_row takes the summary
// from page_list(), whose PageSummaries are indexed from page 1.
class PageListTest : public PageUiTest {
protected:
    Step list(const std::string& keys, const std::function<void(size_t)>& look = {}) {
        Step next = Step::PageList;
        EXPECT_EQ(run_looking(
                      keys, [&] { next = receive::ReceivingPageList(); }, look),
                  0);
        return next;
    }
    // Row text of page `p` as the list shows it.
    std::string page_row(int p) {
        return receive::PageRowText(receive::page_list().PageSummaries[size_t(p)]);
    }
};

// Pages 1 to 5 fill screen rows 3 to 7 from column 6; the scroll bar is column 74, whose thumb
// sits on row 2 + thumb row.
TEST_F(PageListTest, FivePagesFillFiveRowsAndEndHighlightsTheLast) {
    write_numbered_pages(5);
    receive::state().PageFileName = "MYSTORE.RCV";
    receive::state().FileCreatedText = "12-01-2026  8:30a";
    receive::state().CurrentPage = 4;
    EXPECT_EQ(list("{END}{ESC}",
                   [&](size_t i) {
                       if (i == 0) {
                           EXPECT_EQ(cells(1, 1, 23), " File name: MYSTORE.RCV");
                           EXPECT_EQ(cells(1, 27, 31), "File created: 12-01-2026  8:30a");
                           EXPECT_EQ(cells(1, 63, 17), "Pages in file: 5 ");
                           EXPECT_EQ(cells(25, 1, 80),
                                     " Choose page to view / edit or press [TAB] to enter new "
                                     "page.     [ESC]=Cancel  ");
                           EXPECT_EQ(cells(3, 6, 68), page_row(1));
                           EXPECT_EQ(cells(7, 6, 68), page_row(5));
                           EXPECT_EQ(h().attr(3, 6), 0x3F);  // highlighted: 15 on 3
                           EXPECT_EQ(h().attr(4, 6), 0x1F);  // others: 15 on 1
                           // Rows without a page keep the separators.
                           EXPECT_EQ(cells(8, 6, 15),
                                     std::string(8, ' ') + bar() + "    " + bar() + " ");
                           EXPECT_EQ(h().ch(2, 14), 209);
                           EXPECT_EQ(h().ch(23, 56), 207);
                           EXPECT_EQ(h().ch(3, 74), 219);  // thumb on page 1
                           EXPECT_EQ(h().ch(4, 74), 176);
                       }
                       // After End the highlight is on row 7, page 5, and the thumb moves down the
                       // bar.
                       if (i == 1) {
                           EXPECT_EQ(h().attr(7, 6), 0x3F);
                           EXPECT_EQ(h().attr(3, 6), 0x1F);
                           EXPECT_EQ(h().ch(18, 74), 219);  // (5 - 1) / 5 x 19 = 15.2: row 16
                           EXPECT_EQ(h().ch(3, 74), 176);
                       }
                   }),
              Step::CheckPageFile);
    EXPECT_EQ(receive::state().CurrentPage, 0);  // entering the list starts a new page
}

// With 25 pages PgDn stops at top 6, so rows 3 to 22 show pages 6 to 25; PgUp goes back to top 1.
TEST_F(PageListTest, PgDnAndPgUpScrollTwentyFivePages) {
    write_numbered_pages(25);
    list("{PGDN}{PGUP}{ESC}", [&](size_t i) {
        if (i == 1) {
            EXPECT_EQ(cells(3, 6, 68), page_row(6));
            EXPECT_EQ(h().attr(3, 6), 0x3F);
            EXPECT_EQ(cells(22, 6, 68), page_row(25));
        }
        if (i == 2) {
            EXPECT_EQ(cells(3, 6, 68), page_row(1));
        }
    });
}

// In black and white the highlighted row is 0 on MonoForeground and every other row and the scroll
// bar are MonoForeground on 0.
TEST_F(PageListTest, BlackAndWhiteRows) {
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 7;
    write_numbered_pages(2);
    list("{ESC}", [&](size_t) {
        EXPECT_EQ(h().attr(3, 6), 0x70);  // 0 on MonoForeground
        EXPECT_EQ(h().attr(4, 6), 0x07);
        EXPECT_EQ(h().attr(4, 74), 0x07);
    });
}

// With no pages the list returns HeaderFresh at once and draws nothing, so row 1 stays blank.
TEST_F(PageListTest, NoPagesGoesStraightToANewPage) {
    receive::state().PageCount = 0;
    EXPECT_EQ(list(""), Step::HeaderFresh);
    EXPECT_EQ(h().row(1), std::string(80, ' '));  // nothing drawn
}

// With MenuChoice 1 TAB only gives an error sound and the list stays until Escape; with MenuChoice
// 3 TAB opens a fresh header.
TEST_F(PageListTest, TabIsRefusedWhenOnlyViewing) {
    write_numbered_pages(3);
    receive::state().MenuChoice = 1;
    EXPECT_EQ(list("{TAB}{ESC}"), Step::CheckPageFile);
    EXPECT_EQ(error_sounds(), 1);

    receive::state().MenuChoice = 3;
    EXPECT_EQ(list("{TAB}"), Step::HeaderFresh);
}

// End highlights page 1000, top 981 and row 20, shown on screen row 22; ENTER leaves the choice in
// ListTop + ListRow - 1 for OpenListedPage, and PageSummaries holds index 0 plus pages 1 to 1000.
TEST_F(PageListTest, HoldsMorePagesThanNineHundredTen) {
    write_numbered_pages(1000);
    EXPECT_EQ(list("{END}{ENTER}",
                   [&](size_t i) {
                       if (i == 1) {
                           EXPECT_EQ(cells(22, 6, 8), "    2000");
                       }
                   }),
              Step::OpenListedPage);
    EXPECT_EQ(receive::page_list().PageSummaries.size(), 1001u);
    EXPECT_EQ(receive::page_list().ListTop + receive::page_list().ListRow - 1, 1000);
}

class OpenListedPageTest : public PageUiTest {
protected:
    void SetUp() override {
        write_pages({{7, 1, "FIRST", {}},
                     {42, 3, "ACME", {{1, {42, 5000}}, {2, {99, 1000}}, {60, {7, -250}}}}});
        receive::state().LineText[5] = "left over";
        receive::state().HeaderFields[2] = "old";
    }
    // Chooses page `page` in the list and loads it.
    Step open(int page) {
        std::string keys;
        for (int p = 1; p < page; ++p) keys += "{DOWN}";
        EXPECT_EQ(run(keys + "{ENTER}", [] { receive::ReceivingPageList(); }), 0);
        Step next = Step::OpenListedPage;
        EXPECT_EQ(run("",
                      [&] {
                          next = receive::OpenListedPage();
                          table_open_ = con::file_is_open(2);
                          page_open_ = con::file_is_open(1);
                      }),
                  0);
        return next;
    }
    bool table_open_ = false, page_open_ = true;
};

TEST_F(OpenListedPageTest, LoadsHeaderLinesAndDescriptions) {
    write_stock();
    EXPECT_EQ(open(2), Step::EditorCommon);
    EXPECT_TRUE(table_open_);
    EXPECT_FALSE(page_open_);
    const auto& st = receive::state();
    EXPECT_EQ(st.CurrentPage, 2);
    EXPECT_EQ(st.HeaderFields[1], "ACME" + std::string(32, ' '));
    EXPECT_EQ(st.HeaderFields[2], " 42");
    EXPECT_EQ(st.HeaderFields[3], " 3");
    EXPECT_EQ(st.LineStock[1], 42);
    EXPECT_EQ(st.LinePieces[1], 5000);
    EXPECT_EQ(st.LineText[1], "WIDGET" + std::string(18, ' '));
    EXPECT_EQ(st.LineStock[2], 99);  // not in the table: kept, without a description
    EXPECT_EQ(st.LinePieces[2], 1000);
    EXPECT_EQ(st.LineText[2], "");
    EXPECT_EQ(st.LineText[60], "BOLT" + std::string(20, ' '));
    EXPECT_EQ(st.LinePieces[60], -250);
    EXPECT_EQ(st.LineText[5], "");
    bool beeped = false;
    for (const auto& s : h().sounds()) beeped = beeped || s.beep;
    EXPECT_TRUE(beeped);
}

// PageCount claims 3 pages but the file holds 2, so page 3 loads with every line empty and invoice
// " 0".
TEST_F(OpenListedPageTest, PageBeyondTheEndOfTheFileOpensEmpty) {
    write_stock();
    receive::state().PageCount = 3;  // counted before another station's file was cut short
    EXPECT_EQ(open(3), Step::EditorCommon);
    const auto& st = receive::state();
    EXPECT_EQ(st.CurrentPage, 3);
    for (int k = 1; k <= 60; ++k) EXPECT_EQ(st.LineStock[size_t(k)], 0);
    EXPECT_EQ(st.HeaderFields[2], " 0");
}

// The table's name is a folder, so opening it fails: lines still load without descriptions, a disk
// error is counted, and no unhandled-error dialog appears.
TEST_F(OpenListedPageTest, WithoutTheStockTableLinesLoadWithoutDescriptions) {
    std::filesystem::create_directory(data_ / "MYSTORE.TBL");  // cannot be opened
    common::stock().StockIndexText =
        testing_support::stock_index_bytes(spec_) + std::string(20, ' ');
    EXPECT_EQ(open(2), Step::EditorCommon);
    const auto& st = receive::state();
    EXPECT_EQ(st.LineStock[1], 42);
    EXPECT_EQ(st.LinePieces[1], 5000);
    EXPECT_EQ(st.LineText[1], "");
    EXPECT_FALSE(h().shows("Unhandled Error"));
    EXPECT_GE(disk_errors_, 1);
}

}  // namespace
}  // namespace page_test
