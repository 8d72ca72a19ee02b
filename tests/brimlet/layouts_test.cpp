// The layouts of the pixel display modes and the colour setup's keys, as data: the rows of
// a large-character redraw, the forty-character list, the totals row, the bars.
#include <gtest/gtest.h>

#include "brimlet/colour_setup.h"
#include "brimlet/forty_char_list.h"
#include "brimlet/large_characters.h"
#include "brimlet/list_rows.h"
#include "support/pole_fixtures.h"

namespace brimlet_test {
namespace {

using testing_support::pole_lines;
using testing_support::pole_totals;

// Twenty copies of byte 196, the rule row both between the lines and the totals and in mode 2's
// redraw.
const std::string kRule(20, static_cast<char>(196));

TEST(LargeCharacterRowsTest, TheRowTableOfTheModes) {
    const common::PoleLines lines = pole_lines("BLUE WIDGET", "1 @ 12.59", 4);
    const std::string l1 = lines.PoleLine1, l2 = lines.PoleLine2;
    const std::vector<std::string> totals{kRule, "        12.59 NET", "         1.23 TAX",
                                          "        13.82 TTL"};
    const common::PoleTotals shown = pole_totals(1259, 123, 1382, '1');
    const common::PoleTotals quiet = pole_totals(1259, 123, 1382, ' ');

    std::vector<std::string> mode1{"", l1, l2};
    mode1.insert(mode1.end(), totals.begin(), totals.end());
    EXPECT_EQ(brimlet::LargeCharacterRows(1, lines, shown), mode1);
    std::vector<std::string> mode2{l1, l2};
    mode2.insert(mode2.end(), totals.begin(), totals.end());
    EXPECT_EQ(brimlet::LargeCharacterRows(2, lines, shown), mode2);
    EXPECT_EQ(brimlet::LargeCharacterRows(0, lines, shown), mode2);  // mode 0 drawn as 2
    EXPECT_EQ(brimlet::LargeCharacterRows(1, lines, quiet), (std::vector<std::string>{"", l1, l2}));
    EXPECT_EQ(brimlet::LargeCharacterRows(2, lines, quiet), (std::vector<std::string>{l1, l2}));
}

TEST(LargeCharacterRowsTest, TotalFields) {
    EXPECT_EQ(brimlet::LargeCharacterRows(2, {}, pole_totals(1259, 123, 1382, '1', 100))[3],
              "         1259 NET");
    EXPECT_EQ(brimlet::LargeTotalField("-21474836.48"), " -21474836.48");
    EXPECT_EQ(brimlet::LargeTotalField("12345678901234"), "1234567890123");
    EXPECT_EQ(brimlet::PoleFaceFile("C:\\WINDOWS", 1), "C:\\WINDOWS\\Fonts\\LUCON.TTF");
    EXPECT_EQ(brimlet::PoleFaceFile("", 0), "\\Fonts\\cour.TTF");
}

// NT's value fills columns 3 to 12, TX's 17 to 25 and TL's 30 to 39. INT32_MIN cents, written out
// as -21474836.48, is cut to "-21474836." for NT and to "-21474836" in TX's nine columns.
TEST(ListTotalsRowTest, FieldsAreLeftAlignedAndCut) {
    EXPECT_EQ(brimlet::ListTotalsRow(pole_totals(1259, 123, 1382)),
              "NT 12.59      TX 1.23      TL 13.82     ");
    EXPECT_EQ(brimlet::ListTotalsRow(pole_totals(INT32_MIN, INT32_MIN, 2147483647)),
              "NT -21474836. TX -21474836 TL 21474836.4");
    EXPECT_EQ(brimlet::ListTotalsRow(pole_totals(5, 0, -5, '1', 100)),
              "NT 5          TX 0         TL -5        ");
    // The check is case sensitive: the upper-case greeting starts a sale, the mixed-case one does
    // not.
    EXPECT_TRUE(brimlet::StartsNewSale("  WELCOME TO SHOP   "));
    EXPECT_FALSE(brimlet::StartsNewSale("  Welcome to shop   "));
}

// The first argument picks the face: 0 draws at 32 pixels and 1 at 28, so face 1 fits more rows.
// The second argument is the mode, with 4 fitting fewer rows than 5.
TEST(FortyCharListTest, RowsOfTheFacesAndModes) {
    EXPECT_EQ(brimlet::ScreenRows(0, 4), 14);
    EXPECT_EQ(brimlet::ScreenRows(0, 5), 18);
    EXPECT_EQ(brimlet::ScreenRows(1, 4), 16);
    EXPECT_EQ(brimlet::ScreenRows(1, 5), 21);
    EXPECT_EQ(brimlet::ListFacePixels(0), 32);
    EXPECT_EQ(brimlet::ListFacePixels(1), 28);
    EXPECT_EQ(std::string(brimlet::kFortyBlankLabels).size(), 40u);
}

// N is the rows minus the rule and labels rows, 14 - 2 = 12. Each push lands on row 12 and moves
// the older pairs up. After 13 pushes, FIRST is off the visible rows 1 to 12 but still sits in
// ListLines[0]. row_text pads to 40 or cuts longer text, and reset blanks the rows.
TEST(FortyCharListTest, TheListKeepsTheLastNPairsNewestAtTheBottom) {
    brimlet::FortyCharList list(brimlet::ScreenRows(0, 4) - 2);
    ASSERT_EQ(list.N, 12);
    list.push("FIRST");
    EXPECT_EQ(list.row_text(12), "FIRST" + std::string(35, ' '));
    EXPECT_EQ(list.row_text(11), std::string(40, ' '));
    for (int i = 2; i <= 13; ++i) list.push("PAIR " + std::to_string(i));
    EXPECT_EQ(list.ListLines[0].substr(0, 5), "FIRST");  // moved off the top
    EXPECT_EQ(list.row_text(1).substr(0, 6), "PAIR 2");
    EXPECT_EQ(list.row_text(12).substr(0, 7), "PAIR 13");
    list.push(std::string(45, 'X'));
    EXPECT_EQ(list.row_text(12), std::string(40, 'X'));
    list.reset();
    EXPECT_EQ(list.row_text(12), std::string(40, ' '));
}

TEST(ColourSetupTest, KeysAtTheLimits) {
    using brimlet::ColourAction;
    struct Case {
        int bar, value, key;
        ColourAction action;
        int bar_after, value_after;
    };
    const Case cases[] = {
        {1, 0, 75, ColourAction::None, 1, 0},       // Left at 0
        {1, 255, 77, ColourAction::None, 1, 255},   // Right at 255
        {1, 5, 115, ColourAction::Bars, 1, 0},      // Ctrl+Left
        {1, 250, 116, ColourAction::Bars, 1, 255},  // Ctrl+Right
        {1, 0, 115, ColourAction::Bars, 1, 0},      // redrawn without a change
        {1, 255, 116, ColourAction::Bars, 1, 255},
        {1, 9, 75, ColourAction::Bars, 1, 8},
        {1, 9, 77, ColourAction::Bars, 1, 10},
        {1, 9, 72, ColourAction::None, 1, 9},  // Up on bar 1
        {1, 9, 141, ColourAction::None, 1, 9},
        {6, 9, 80, ColourAction::None, 6, 9},  // Down on bar 6
        {6, 9, 145, ColourAction::None, 6, 9},
        {3, 9, 72, ColourAction::Bars, 2, 9},
        {3, 9, 145, ColourAction::Bars, 4, 9},
        {3, 9, 27, ColourAction::Leave, 3, 9},
        {3, 9, 13, ColourAction::None, 3, 9},
        {3, 9, 32, ColourAction::None, 3, 9},
    };
    for (const Case& c : cases) {
        brimlet::ColourChoice choice;
        choice.SelectedBar = c.bar;
        // BarColors is indexed by the bar number itself, so bar 6 uses index 6.
        choice.BarColors[static_cast<size_t>(c.bar)] = c.value;
        EXPECT_EQ(brimlet::ColourSetupKey(choice, c.key), c.action) << c.key << " " << c.value;
        EXPECT_EQ(choice.SelectedBar, c.bar_after) << c.key;
        EXPECT_EQ(choice.BarColors[static_cast<size_t>(c.bar)], c.value_after);
    }
}

// Tab (9) flips FontFlag from 0 to 1 and back, answering FontChoice.
TEST(ColourSetupTest, TabTwiceReturnsToTheFaceOfTheStart) {
    brimlet::ColourChoice choice;
    EXPECT_EQ(brimlet::ColourSetupKey(choice, 9), brimlet::ColourAction::FontChoice);
    EXPECT_EQ(choice.FontFlag, 1);
    brimlet::ColourSetupKey(choice, 9);
    EXPECT_EQ(choice.FontFlag, 0);
}

// Values 0 and 1 both draw no bar, and 254 and 255 both draw the longest, 91. Bar 1 is on row 7
// and bar 6 on row 17.
TEST(ColourSetupTest, BarLengths) {
    const std::pair<int, int> cases[] = {{0, 0},  {1, 0},    {2, 1},   {7, 3},
                                         {21, 8}, {254, 91}, {255, 91}};
    for (const auto& [value, length] : cases) EXPECT_EQ(brimlet::BarLength(value), length) << value;
    EXPECT_EQ(brimlet::BarRow(1), 7);
    EXPECT_EQ(brimlet::BarRow(6), 17);
}

}  // namespace
}  // namespace brimlet_test
