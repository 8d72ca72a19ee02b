// The page editor: pieces and stock-number entry, the refused stock number, scrolling, the
// page total, view-only mode, and its ways out.
#include <filesystem>

#include "common/list_cursor.h"
#include "page_ui_fixture.h"

namespace page_test {
namespace {

using receive::Step;
// The key codes MoveListCursor takes for the moves named.
constexpr int kHome = 71, kUp = 72, kPgUp = 73, kEnd = 79, kDown = 80, kPgDn = 81;
// The byte the pieces field shows in its unused leading places, as checked below.
constexpr char kPlaceholder = 22;

TEST(EditorCursor, KeysScrollTheSixtyLines) {
    const struct {
        int row, top, key, want_row, want_top;
    } cases[] = {
        {18, 41, kDown, 18, 42},  // Down from line 58 on the bottom row: lines 42-59
        {18, 43, kDown, 18, 43},  // Down on line 60 is refused
        {5, 1, kDown, 6, 1},     {18, 25, kPgDn, 18, 25},  // would pass line 59
        {1, 1, kPgDn, 1, 19},    {1, 37, kPgDn, 1, 43},   {1, 5, kUp, 1, 4},
        {1, 1, kUp, 1, 1},       {9, 10, kPgUp, 9, 1},    {9, 30, kPgUp, 9, 12},
        {9, 30, kHome, 1, 1},    {9, 3, kEnd, 18, 43},    {9, 3, 0, 9, 3},
    };
    for (const auto& c : cases) {
        int row = c.row, top = c.top;
        // top and row are updated in place, so each case starts from its own copies.
        common::MoveListCursor(c.key, receive::kWindowRows, receive::kLinesPerPage, top, row);
        EXPECT_EQ(row, c.want_row) << "row " << c.row << " top " << c.top << " key " << c.key;
        EXPECT_EQ(top, c.want_top) << "row " << c.row << " top " << c.top << " key " << c.key;
    }
}

TEST(EditorCursor, ScrollBarMark) {
    // The two ends of the 60 lines map onto the first and last of the 18 window rows.
    EXPECT_EQ(receive::PageThumbRow(1), 1);
    EXPECT_EQ(receive::PageThumbRow(31), 9);  // 8.5 rounds to 8
    EXPECT_EQ(receive::PageThumbRow(60), 18);
}

class PageEditorTest : public PageUiTest {
protected:
    PageEditorTest() {
        // MenuChoice 3 opens the editor for editing; ViewOnlyEditorTest sets 1 instead.
        receive::state().MenuChoice = 3;
        write_stock();
    }
    Step edit(Step entry, const std::string& keys, const std::function<void(size_t)>& look = {}) {
        // next starts at the entry step, so a Step is still returned even if the run stops early.
        Step next = entry;
        EXPECT_EQ(run_looking(
                      keys,
                      [&] {
                          next = receive::PageEditor(entry);
                          // Read inside the run, right after PageEditor returns, so tests can
                          // check whether leaving closed file 2.
                          table_open_ = con::file_is_open(2);
                      },
                      look),
                  0);
        return next;
    }
    void set_line(int k, double stock, int pieces, const std::string& text = "") {
        auto& st = receive::state();
        st.LineStock[size_t(k)] = stock;
        st.LinePieces[size_t(k)] = pieces;
        st.LineText[size_t(k)] = text;
    }
    bool table_open_ = true;
};

// A whole number is stored times 1000: 5 gives 5000 and -3 gives -3000. With a point, the digits
// are stored as typed with the point dropped: 5.250 gives 5250, but 12.5 gives 125.
TEST_F(PageEditorTest, PiecesAreStoredInThousandths) {
    const struct {
        const char* pieces_keys;
        int stored;
    } cases[] = {{"5", 5000}, {"5.250", 5250}, {"12.5", 125}, {"-3", -3000}};
    for (const auto& c : cases) {
        set_line(1, 0, 0);
        const std::string keys = std::string("42{ENTER}") + c.pieces_keys + "{ENTER}{ESC}";
        // ESC from a new page hands on to HeaderFresh.
        EXPECT_EQ(edit(Step::EditorNewPage, keys), Step::HeaderFresh);
        const auto& st = receive::state();
        EXPECT_EQ(st.LineStock[1], 42) << c.pieces_keys;
        // The description taken from the stock table is padded to 24 characters.
        EXPECT_EQ(st.LineText[1], "WIDGET" + std::string(18, ' ')) << c.pieces_keys;
        EXPECT_EQ(st.LinePieces[1], c.stored) << c.pieces_keys;
        EXPECT_FALSE(table_open_);  // [ESC] closes the stock table
    }
}

TEST_F(PageEditorTest, PiecesFieldOpensWithOrWithoutDecimals) {
    set_line(1, 42, 2500, "WIDGET");
    set_line(2, 7, 3000, "BOLT");
    edit(Step::EditorCommon, "{ENTER}{ENTER}{ENTER}{ENTER}{ESC}", [&](size_t i) {
        if (i == 1) {
            EXPECT_EQ(cells(5, 43, 9), std::string(4, kPlaceholder) + "2.500");
        }
        if (i == 3) {
            EXPECT_EQ(cells(6, 43, 5), std::string(4, kPlaceholder) + "3");
        }
    });
    EXPECT_EQ(receive::state().LinePieces[1], 2500);
    EXPECT_EQ(receive::state().LinePieces[2], 3000);
}

TEST_F(PageEditorTest, UnknownStockNumberCannotLeaveItsField) {
    // Stock number 99 is not in the table, so ENTER, ESC and Down are each refused; DEL clears the
    // field and the last ESC can then leave.
    EXPECT_EQ(edit(Step::EditorNewPage, "99{ENTER}{ESC}{DOWN}{DEL}{ESC}",
                   [&](size_t i) {
                       // Index 4 is the snapshot before DEL, just after the refused Down.
                       if (i == 4) {  // after the refused [ESC]
                           EXPECT_EQ(cells(5, 53, 25), "INVALID STOCK NUMBER!!!!!");
                           EXPECT_EQ(h().attr(5, 53), 0x9F);  // colour 31 on the table's blue
                           EXPECT_EQ(receive::state().LineStock[1], 99);
                       }
                       if (i == 5) {
                           EXPECT_EQ(receive::page_editor().CurrentLine(), 1);
                       }
                   }),
              Step::HeaderFresh);
    EXPECT_EQ(error_sounds(), 6);  // two for each refusal: [ENTER], [ESC], Down
    EXPECT_EQ(receive::state().LineStock[1], 0);
}

TEST_F(PageEditorTest, ClearingTheStockNumberEmptiesTheLine) {
    set_line(3, 42, 5000, "WIDGET");
    edit(Step::EditorCommon, "{DOWN}{DOWN}{DEL}{ENTER}{ESC}");
    const auto& st = receive::state();
    EXPECT_EQ(st.LineStock[3], 0);
    EXPECT_EQ(st.LinePieces[3], 0);
    EXPECT_EQ(st.LineText[3], "");
}

TEST_F(PageEditorTest, LookUpsLeftWithoutAChoiceEmptyTheLine) {
    // Both * and F1 open a look-up. The first ESC leaves it without a choice, which empties the
    // line, and the second leaves the editor.
    for (const char* lookup : {"*", "{F1}"}) {
        set_line(1, 42, 5000, "WIDGET");
        edit(Step::EditorCommon, std::string(lookup) + "{ESC}{ESC}");
        EXPECT_EQ(receive::state().LineStock[1], 0) << lookup;
        EXPECT_EQ(receive::state().LinePieces[1], 0) << lookup;
        EXPECT_EQ(receive::state().LineText[1], "") << lookup;
    }
}

TEST_F(PageEditorTest, StockTableViewerInThePiecesFieldKeepsThePieces) {
    set_line(1, 42, 5000, "WIDGET");
    edit(Step::EditorCommon, "{RIGHT}{DEL}7{F1}{ESC}{ESC}");
    EXPECT_EQ(receive::state().LineStock[1], 42);
    EXPECT_EQ(receive::state().LinePieces[1], 7000);
}

TEST_F(PageEditorTest, EnterOnTheLastLineStaysThere) {
    edit(Step::EditorNewPage, "{END}{ENTER}{ENTER}{ESC}");
    EXPECT_EQ(receive::page_editor().CurrentLine(), 60);
    EXPECT_EQ(receive::page_editor().Column, 1);
}

TEST_F(PageEditorTest, NewPageEntryStartsEmpty) {
    set_line(4, 42, 5000, "WIDGET");
    receive::page_list().PageSummaries.resize(3);
    edit(Step::EditorNewPage, "{ESC}");
    EXPECT_EQ(receive::state().LineStock[4], 0);
    EXPECT_EQ(receive::state().LineText[4], "");
    EXPECT_TRUE(receive::page_list().PageSummaries.empty());
}

TEST_F(PageEditorTest, ScreenOfAReceivingPage) {
    auto& st = receive::state();
    // Fields 1 to 3 are the vendor, invoice and page shown on row 1; field 0 is left empty here.
    st.HeaderFields = {"", "ACME", "      42", "  3"};
    set_line(2, 42, 2500, "WIDGET" + std::string(18, ' '));
    edit(Step::EditorCommon, "{ESC}", [&](size_t) {
        EXPECT_EQ(cells(1, 1, 13), " Vendor: ACME");
        EXPECT_EQ(cells(1, 50, 18), "Invoice#:       42");
        EXPECT_EQ(cells(1, 72, 8), "Page:  3");
        EXPECT_EQ(cells(25, 1, 80),
                  "[TAB] Change page name.  [F1] Stock table.  [F3] Save page to file. [ESC] "
                  "Cancel");
        EXPECT_EQ(cells(3, 27, 50), bar() + " STOCK NUMBER " + bar() + "  PIECES " + bar() +
                                        "     DESCRIPTION        ");
        EXPECT_EQ(cells(3, 5, 12), "Press [*] to");
        EXPECT_EQ(cells(15, 4, 13), " Press [.] to");
        EXPECT_EQ(cells(20, 4, 14), "Press [F4] for");
        // An empty line: its number, 0 at the right of the stock number, 0 in the pieces.
        EXPECT_EQ(cells(7, 25, 53), " 3" + bar() + std::string(13, ' ') + "0" + bar() +
                                        "    0    " + bar() + std::string(25, ' '));
        EXPECT_EQ(cells(6, 25, 53), " 2" + bar() + std::string(12, ' ') + "42" + bar() +
                                        "    2.500" + bar() + "WIDGET" + std::string(19, ' '));
        EXPECT_EQ(h().ch(5, 78), 219);  // the mark on line 1
        EXPECT_EQ(h().ch(6, 78), 176);
        EXPECT_EQ(h().attr(6, 25), 0x1F);
    });
}

TEST_F(PageEditorTest, TotalOfPieces) {
    set_line(1, 42, 5000);
    set_line(2, 42, 2500);
    set_line(30, 7, -1000);
    edit(Step::EditorCommon, "{ENTER}{F4}{ESC}", [&](size_t i) {
        if (i == 2) {
            EXPECT_EQ(cells(22, 5, 11), "      6.500");
        }
    });
}

TEST_F(PageEditorTest, WaysOut) {
    auto& st = receive::state();
    // With CurrentPage 2, ESC returns to the page list instead of to HeaderFresh as from a new
    // page.
    st.CurrentPage = 2;
    EXPECT_EQ(edit(Step::EditorCommon, "{ESC}"), Step::PageList);
    st.CurrentHeaderField = 3;
    EXPECT_EQ(edit(Step::EditorCommon, "{TAB}"), Step::HeaderChange);
    // TAB sets CurrentHeaderField back to 1 and closes the stock table on the way out.
    EXPECT_EQ(st.CurrentHeaderField, 1);
    EXPECT_FALSE(table_open_);
    EXPECT_EQ(edit(Step::EditorCommon, "{F3}"), Step::SavePage);
    EXPECT_FALSE(table_open_);
}

TEST_F(PageEditorTest, InventoryCountSlipRefusesTab) {
    // On a count slip TAB is refused with one error sound, the bottom row offers only F1, and ESC
    // goes back to the count-slip map.
    set_mode(true);
    auto& st = receive::state();
    st.CurrentPage = 7;
    EXPECT_EQ(edit(Step::EditorCommon, "{TAB}{ESC}",
                   [&](size_t i) {
                       if (i != 0) return;
                       EXPECT_EQ(cells(1, 32, 13), "Count Slip #7");
                       EXPECT_EQ(cells(25, 1, 25), std::string(25, ' '));
                       EXPECT_EQ(cells(25, 26, 17), "[F1] Stock table.");
                   }),
              Step::CountSlipMap);
    EXPECT_EQ(error_sounds(), 1);
}

TEST_F(PageEditorTest, WithoutTheStockTableNumbersAreNotFound) {
    // A folder in the table's place makes every look-up fail with a disk error.
    std::filesystem::remove(data_ / "MYSTORE.TBL");
    std::filesystem::create_directory(data_ / "MYSTORE.TBL");  // cannot be opened
    // At i == 3, after ENTER and before DEL, 42 is shown as invalid because the table could not be
    // read.
    EXPECT_EQ(edit(Step::EditorNewPage, "42{ENTER}{DEL}{ESC}",
                   [&](size_t i) {
                       if (i == 3) {
                           EXPECT_EQ(cells(5, 53, 25), "INVALID STOCK NUMBER!!!!!");
                       }
                   }),
              Step::HeaderFresh);
    EXPECT_FALSE(h().shows("Unhandled Error"));
    EXPECT_GE(disk_errors_, 1);
    EXPECT_EQ(receive::state().LineStock[1], 0);
}

class ViewOnlyEditorTest : public PageEditorTest {
protected:
    // MenuChoice 1 runs the editor in view-only mode.
    ViewOnlyEditorTest() { receive::state().MenuChoice = 1; }
};

TEST_F(ViewOnlyEditorTest, ShowsAndScrollsOnly) {
    set_line(1, 42, 5000, "WIDGET");
    set_line(60, 7, 1000, "BOLT");
    EXPECT_EQ(edit(Step::EditorCommon, "{TAB}{F3}{F1}*{END}{ESC}",
                   [&](size_t i) {
                       if (i == 0) {
                           EXPECT_EQ(cells(25, 1, 67), std::string(67, ' '));
                           EXPECT_EQ(cells(25, 68, 13), " [ESC] Cancel");
                           EXPECT_FALSE(h().shows("Press [*] to"));
                           EXPECT_FALSE(h().shows("enter decimals"));
                           EXPECT_TRUE(h().shows("Press [F4] for"));
                       }
                       if (i == 5) {
                           EXPECT_EQ(cells(22, 25, 2), "60");
                           EXPECT_EQ(h().ch(22, 78), 219);
                       }
                   }),
              Step::HeaderFresh);
    EXPECT_EQ(error_sounds(), 2);  // [TAB] and [F3]
    EXPECT_EQ(receive::state().LineStock[1], 42);
    EXPECT_EQ(receive::state().LinePieces[1], 5000);
}

TEST_F(ViewOnlyEditorTest, EverySecondEnterMovesOneLineDown) {
    edit(Step::EditorCommon, "{ENTER}{ENTER}{ENTER}{ESC}");
    EXPECT_EQ(receive::page_editor().CurrentLine(), 2);
    EXPECT_EQ(receive::page_editor().Column, 2);
}

}  // namespace
}  // namespace page_test
