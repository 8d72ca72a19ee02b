// Display mode 3 on the text screen, following a POLE.DAT that the test rings items into
// between the keys: the list, its scrolling, the totals row, a new sale, and the file.
#include "brimlet/scrolling_list.h"

#include "brimlet/state.h"
#include "brimlet_fixture.h"
#include "common/shared.h"

namespace brimlet_test {
namespace {

using testing_support::pole_lines;
using testing_support::pole_totals;
using testing_support::ring_pole_item;

// Row 25 as it reads when no totals are shown: the three labels with no amounts, padded to 40
// columns.
const std::string kLabels = "NT           TX           TT            ";

class ScrollingListTest : public BrimletTest {
protected:
    // The mode opens POLE.DAT from this data folder, the same file that ring writes through reg().
    ScrollingListTest() { common::shared().DataPath = "REG\\"; }
    // Writes one item into POLE.DAT, its two lines under `counter`, plus a totals record only when
    // `totals` is given.
    void ring(const std::string& line1, const std::string& line2, int counter,
              const std::optional<common::PoleTotals>& totals = std::nullopt) {
        ring_pole_item(reg("POLE.DAT"), pole_lines(line1, line2, counter), totals);
    }
    int follow(const std::string& keys) {
        return run(keys, [] { brimlet::ScrollingListMode(); });
    }
    // A list row as the mode draws it: each line cut or padded to 20 columns, side by side. For
    // example, "ITEM A" takes columns 1-20 and "1 @ 1.00" columns 21-40.
    static std::string pair(const std::string& line1, const std::string& line2) {
        std::string a = line1, b = line2;
        a.resize(20, ' ');
        b.resize(20, ' ');
        return a + b;
    }
};

// on_key runs before each of the four keys, so it takes rows 21-25 as the previous pass left them
// and then rings the next item. The amounts 1259, 123 and 1382 are drawn as 12.59, 1.23 and 13.82.
// The item whose first line is "  WELCOME" empties the list and the totals row. "Welcome back" is
// added below it as an ordinary pair, even with WELCOME on its second line.
TEST_F(ScrollingListTest, PairsScrollUpTotalsShowAndANewSaleEmptiesTheList) {
    ring("ITEM A", "1 @ 1.00", 3);
    std::vector<std::vector<std::string>> screens;
    h().on_key([&](size_t i) {
        screens.push_back({h().row(21), h().row(22), h().row(23), h().row(24), h().row(25)});
        if (i == 0) ring("ITEM B", "2 @ 6.29", 4, pole_totals(1259, 123, 1382));
        if (i == 1) ring("  WELCOME", "TO THE STORE", 5);
        if (i == 2) ring("Welcome back", "WELCOME", 6);
    });
    ASSERT_EQ(follow("{WAIT 0.1}a{WAIT 0.1}b{WAIT 0.1}{F11}{WAIT 0.1}{ESC}"), 0);
    ASSERT_EQ(screens.size(), 4u);
    const std::string blank(40, ' ');
    const std::string rule = "════════════════════════════════════════";

    EXPECT_EQ(screens[0],
              (std::vector<std::string>{blank, blank, pair("ITEM A", "1 @ 1.00"), rule, kLabels}));
    EXPECT_EQ(screens[1], (std::vector<std::string>{blank, pair("ITEM A", "1 @ 1.00"),
                                                    pair("ITEM B", "2 @ 6.29"), rule,
                                                    "NT 12.59      TX 1.23      TL 13.82     "}));
    EXPECT_EQ(screens[2], (std::vector<std::string>{blank, blank, pair("  WELCOME", "TO THE STORE"),
                                                    rule, kLabels}));
    EXPECT_EQ(screens[3],
              (std::vector<std::string>{blank, pair("  WELCOME", "TO THE STORE"),
                                        pair("Welcome back", "WELCOME"), rule, kLabels}));
    EXPECT_EQ(h().fg(23, 1), 15);
    EXPECT_EQ(h().bg(23, 1), 1);
    // The totals were marked as shown, the rest of the file as the register wrote it.
    const std::string file = read_file(reg("POLE.DAT"));
    EXPECT_EQ(file[74], ' ');
    EXPECT_EQ(common::DecodePoleTotals(file.substr(60)).TotalAmount, 1382);
}

// Last starts at 0, so an item whose counter is 0 is no change and is never drawn. Each key rings
// pair n under counter n. Counter 3 is -32768, and it differs from both 2 and 4, so pairs 3 and 4
// are still taken. The 25th pair is rung just before ESC and is not read. Of the 24 pairs shown,
// rows 1-23 keep the newest 23.
TEST_F(ScrollingListTest, ACounterOfZeroShowsNothingAndTheListKeepsTheLast23Pairs) {
    ring("NOTHING YET", "", 0);
    int counter = 0;
    std::string first_screen;
    h().on_key([&](size_t i) {
        if (i == 0) first_screen = h().screen();
        ++counter;
        ring("PAIR " + std::to_string(counter), "LINE " + std::to_string(counter),
             counter == 3 ? -32768 : counter);
    });
    // Each wait gives a pass time to read the item rung before the next key.
    std::string keys = "{WAIT 0.1}";
    for (int i = 0; i < 24; ++i) keys += "x{WAIT 0.1}";
    ASSERT_EQ(follow(keys + "{ESC}"), 0);
    EXPECT_EQ(first_screen.find("NOTHING"), std::string::npos);
    EXPECT_EQ(h().row(1), pair("PAIR 2", "LINE 2"));  // the first pair scrolled off
    EXPECT_EQ(h().row(3), pair("PAIR 4", "LINE 4"));  // after the wrap to -32768
    EXPECT_EQ(h().row(23), pair("PAIR 24", "LINE 24"));
}

// Bell, form feed, tab, carriage return and line feed must land in the row's bytes unchanged, not
// act on the screen.
TEST_F(ScrollingListTest, ControlBytesOfPoleLinesAreDrawnAsGlyphs) {
    ring(std::string("BELL\a\f CLEAR\x1e", 13), std::string("\t\r\n", 3), 1);
    ASSERT_EQ(follow("{WAIT 0.1}{ESC}"), 0);
    const std::string row = h().row_bytes(23);
    EXPECT_EQ(row.substr(0, 13), std::string("BELL\a\f CLEAR\x1e", 13));
    EXPECT_EQ(row.substr(20, 3), std::string("\t\r\n", 3));
    // Row 24 starts with the rule's byte, unchanged by the control bytes above it.
    EXPECT_EQ(h().row_bytes(24)[0], '\xcd');
}

// The INVALID PATH prompt is already up before the first key. Entering REG then sets the data
// folder, and the list follows that folder's file.
TEST_F(ScrollingListTest, AFolderThatCannotBeOpenedLeadsToTheDataFolderEntry) {
    common::shared().DataPath = "NOWHERE\\";
    ring("ITEM A", "1 @ 1.00", 3);
    bool invalid_shown = false;
    h().on_key([&](size_t i) {
        if (i == 0) invalid_shown = h().shows("INVALID PATH Re-enter or press [ESC] to quit.");
    });
    ASSERT_EQ(follow("{F11}REG{ENTER}{WAIT 0.1}{ESC}"), 0);
    EXPECT_TRUE(invalid_shown);
    EXPECT_EQ(common::shared().DataPath, "REG\\");
    EXPECT_EQ(h().row(23), pair("ITEM A", "1 @ 1.00"));
}

// A folder stands where POLE.DAT should be. The screen before the second key names the file and
// folder. The run ends with exactly the two keys taken.
TEST_F(ScrollingListTest, APoleFileThatCannotBeOpenedTwiceGivesOneMessage) {
    fs::create_directory(reg("BAD"));
    fs::create_directory(reg("BAD/POLE.DAT"));
    common::shared().DataPath = "REG\\BAD\\";
    std::string message;
    h().on_key([&](size_t i) {
        if (i == 1) message = h().screen();
    });
    ASSERT_EQ(follow("{ENTER}x"), 0);
    EXPECT_NE(message.find("POLE.DAT in REG\\BAD\\"), std::string::npos) << message;
    EXPECT_NE(message.find("Press any key"), std::string::npos);
    EXPECT_EQ(h().keys_given(), 2u);
}

}  // namespace
}  // namespace brimlet_test

namespace brimlet_test {
namespace {

// The screen's change count is taken before x and again before ESC, one second later.
TEST_F(ScrollingListTest, AnIdleRegisterChangesNothingOnTheScreen) {
    ring("ITEM A", "1 @ 1.00", 3);
    std::vector<uint64_t> changes;
    h().on_key([&](size_t) { changes.push_back(con::screen().change_count()); });
    ASSERT_EQ(follow("{WAIT 0.1}x{WAIT 1}{ESC}"), 0);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], changes[0]);  // fifty passes, nothing for the window to draw
}

}  // namespace
}  // namespace brimlet_test
