// The count-slip map: cursor moves, the look of the cells, and loading a slip.
#include <filesystem>

#include "console/files.h"
#include "page_fixture.h"
#include "receive/count_slip_map.h"
#include "receive/steps.h"

namespace page_test {
namespace {

using receive::Step;
// The arrow keys are handed to MoveSlipCursor as these plain ints; any other value, such as 0 or
// 13 below, leaves the cursor where it was.
constexpr int kUp = 72, kDown = 80, kLeft = 75, kRight = 77;

// The map holds slips 1 to 910 in rows of 70. Up and Down step by 70 and wrap around 910: Up from
// 5 gives 5 − 70 = −65, plus 910 = 845. Down from 850 gives 920 − 910 = 10. Left and Right step by
// one across row ends, so Left from 71 gives 70, and Left from 1 wraps to 910.
TEST(SlipCursor, ArrowsWrapAsTheMapRuns) {
    const struct {
        int from, key, to;
    } cases[] = {
        {5, kUp, 845},   {850, kDown, 10},  {70, kUp, 910},  {910, kDown, 70},
        {1, kLeft, 910}, {910, kRight, 1},  {71, kLeft, 70}, {70, kRight, 71},
        {100, kUp, 30},  {100, kDown, 170}, {5, 0, 5},       {5, 13 /*other*/, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(receive::MoveSlipCursor(c.from, c.key), c.to) << c.from << " key " << c.key;
}

class CountSlipMapTest : public PageFileTest {
protected:
    CountSlipMapTest() { set_mode(true); }

    // Runs the map; `look` is called before the first key is handed over.
    Step map(const std::string& keys, const std::function<void()>& look = {}) {
        // Starts as CountSlipMap, so a run that never assigns it hands back a step that shows the
        // map was not left.
        Step next = Step::CountSlipMap;
        // The hook sees each key's index before that key is handed over, so index 0 is the screen
        // as first drawn.
        h().on_key([&](size_t index) {
            if (index == 0 && look) look();
        });
        EXPECT_EQ(run(keys, [&] { next = receive::CountSlipMap(); }), 0);
        return next;
    }
};

// RIGHT then DOWN moves 1 → 2 → 72. The x does not move the cursor. ENTER keeps 72 in the state,
// so the next visit's page number reads 72.
TEST_F(CountSlipMapTest, FirstVisitStartsOnSlipOneAndLaterVisitsWhereItWasLeft) {
    std::string number;
    EXPECT_EQ(map("{ESC}", [&] { number = h().row_bytes(22).substr(35, 9); }), Step::FileStatus);
    EXPECT_EQ(number, "Page    1");
    EXPECT_EQ(receive::state().SlipCursor, 1);

    EXPECT_EQ(map("{RIGHT}{DOWN}x{ENTER}"), Step::LoadCountSlip);
    EXPECT_EQ(receive::state().SlipCursor, 72);

    EXPECT_EQ(map("{ESC}", [&] { number = h().row_bytes(22).substr(35, 9); }), Step::FileStatus);
    EXPECT_EQ(number, "Page   72");
}

// Slip n sits at row 6 + (n − 1) / 70, column 5 + (n − 1) % 70, so slip 910 is at row 18, column
// 74. In colour, foreground 3 marks a slip not entered and 5 an entered one. The cursor shows 11
// on a slip not entered and 13 on an entered one.
TEST_F(CountSlipMapTest, ColourCellsShowWhichSlipsAreEntered) {
    receive::state().SlipEntered[2] = 1;
    receive::state().SlipEntered[910] = 1;
    map("{ESC}", [&] {
        EXPECT_EQ(h().ch(6, 5), 219);
        EXPECT_EQ(h().fg(6, 5), 11);   // the cursor on slip 1, not entered
        EXPECT_EQ(h().fg(6, 6), 5);    // slip 2 entered
        EXPECT_EQ(h().fg(6, 7), 3);    // slip 3 not entered
        EXPECT_EQ(h().fg(18, 74), 5);  // slip 910
        EXPECT_EQ(h().ch(22, 6), 219);
        EXPECT_EQ(h().fg(22, 6), 3);
        EXPECT_EQ(h().fg(23, 6), 5);
        EXPECT_NE(h().row(22).find("= Not entered."), std::string::npos);
        EXPECT_NE(h().row(2).find("Press arrows to scan through pages."), std::string::npos);
    });
    receive::state().SlipCursor = 2;
    map("{ESC}", [&] { EXPECT_EQ(h().fg(6, 6), 13); });  // the cursor on an entered slip
}

// In black and white the cursor is an X in MonoForeground on black, or reversed (0x70) on an
// entered slip. Entered slips are blocks in 0x07, and slips not entered are blank black cells.
TEST_F(CountSlipMapTest, BlackAndWhiteShowsTheCursorAsX) {
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 7;
    receive::state().SlipEntered[3] = 1;
    map("{ESC}", [&] {
        EXPECT_EQ(h().ch(6, 5), 'X');
        EXPECT_EQ(h().attr(6, 5), 0x07);
        EXPECT_EQ(h().attr(6, 6), 0x00);  // not entered: a black cell
        EXPECT_EQ(h().attr(6, 7), 0x07);
        EXPECT_EQ(h().ch(22, 6), ' ');  // no sample for "not entered"
        EXPECT_EQ(h().ch(23, 6), 219);
    });
    receive::state().SlipCursor = 3;
    map("{ESC}", [&] {
        EXPECT_EQ(h().ch(6, 7), 'X');
        EXPECT_EQ(h().attr(6, 7), 0x70);
    });
}

// Writes slip 7's 792-byte record into a count file. It holds three lines: one whose stock is in
// the table, one whose stock is not, and one with negative pieces.
class LoadCountSlipTest : public CountSlipMapTest {
protected:
    void SetUp() override {
        std::string bytes = count_file();
        std::string slip(792, '\0');
        receive::LineStocks stock{};
        receive::LinePiecesArray pieces{};
        stock[1] = 42;
        pieces[1] = 5000;
        stock[2] = 99;  // not in the stock table
        pieces[2] = 1000;
        stock[60] = 42;
        pieces[60] = -250;
        receive::PutPageLines(slip, stock, pieces);
        // CountSlipRecord gives the 1-based record of a slip, so its bytes start at 792 × (record
        // − 1).
        bytes.replace(size_t(792 * (receive::CountSlipRecord(7) - 1)), 792, slip);
        write_file(page_path(), bytes);

        spec_.size_code = 11;
        spec_.items = {testing_support::stock_item(3, 42, "WIDGET")};
        common::stock().StockIndexText =
            testing_support::stock_index_bytes(spec_) + std::string(20, ' ');
        receive::state().SlipCursor = 7;
        // A line not on the slip must come back empty, so this leftover text shows whether the
        // load clears every line.
        receive::state().LineText[5] = "left over";
    }
    testing_support::StockTableImage spec_;
};

// The page file (1) is closed after the load, and the stock table (2) stays open. A stock missing
// from the table keeps its number but gets an empty description.
TEST_F(LoadCountSlipTest, LinesAndDescriptionsOfTheChosenSlip) {
    testing_support::write_stock_table(data_.path(), "MYSTORE", spec_);
    Step next = Step::LoadCountSlip;
    bool table_open = false, page_open = true;
    EXPECT_EQ(run("",
                  [&] {
                      next = receive::LoadCountSlip();
                      table_open = con::file_is_open(2);
                      page_open = con::file_is_open(1);
                  }),
              0);
    EXPECT_EQ(next, Step::EditorCommon);
    EXPECT_TRUE(table_open);  // left open for the editor's look-ups
    EXPECT_FALSE(page_open);
    const auto& st = receive::state();
    EXPECT_EQ(st.CurrentPage, 7);
    EXPECT_EQ(st.LineStock[1], 42);
    EXPECT_EQ(st.LinePieces[1], 5000);
    EXPECT_EQ(st.LineText[1], "WIDGET" + std::string(18, ' '));
    EXPECT_EQ(st.LineStock[2], 99);
    EXPECT_EQ(st.LineText[2], "");
    EXPECT_EQ(st.LinePieces[60], -250);
    EXPECT_EQ(st.LineText[5], "");
}

// A stock table that cannot be opened is passed over without an error box.
TEST_F(LoadCountSlipTest, WithoutTheStockTableLinesLoadWithoutDescriptions) {
    std::filesystem::create_directory(data_ / "MYSTORE.TBL");  // cannot be opened
    Step next = Step::LoadCountSlip;
    EXPECT_EQ(run("", [&] { next = receive::LoadCountSlip(); }), 0);
    EXPECT_EQ(next, Step::EditorCommon);
    const auto& st = receive::state();
    EXPECT_EQ(st.LineStock[1], 42);
    EXPECT_EQ(st.LinePieces[1], 5000);
    EXPECT_EQ(st.LineText[1], "");
    EXPECT_FALSE(h().shows("Unhandled Error"));
}

TEST_F(LoadCountSlipTest, SlipNeverWrittenLoadsEmptyLines) {
    testing_support::write_stock_table(data_.path(), "MYSTORE", spec_);
    write_file(page_path(), count_file().substr(0, 792 * 2));  // a file cut short
    receive::state().LineStock[3] = 5;
    EXPECT_EQ(run("", [] { receive::LoadCountSlip(); }), 0);
    const auto& st = receive::state();
    for (int k = 1; k <= 60; ++k) {
        EXPECT_EQ(st.LineStock[size_t(k)], 0);
        EXPECT_EQ(st.LinePieces[size_t(k)], 0);
    }
}

}  // namespace
}  // namespace page_test
