// Every digit a store can hold as a slot's state or a line's status (0-9; only 0-2 are ever
// written by the suite): what the order screen, its actions and the import make of each.
// Each case writes over the slots of the one before, so the store is created once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kitchen/print_order.h"
#include "screen_fixture.h"

namespace kitchen_test {
namespace {

using kitchen::state;

constexpr int kDigits = 10;

char Digit(int d) { return char('0' + d); }

TEST_F(ScreenTest, TheMarkTurnsEachStatusDigitIntoItsPartner) {
    // To do and done swap, a blank line stays blank; the digits never written go to
    // |d - 3|, a 3 read as blank.
    const char want[kDigits] = {'0', '2', '1', '0', '1', '2', '0', '4', '5', '6'};
    for (int d = 0; d < kDigits; ++d) {
        SCOPED_TRACE(d);
        put_order(1, 1, {{"A", Digit(d)}});
        ASSERT_EQ(show(" "), 0);
        EXPECT_EQ(status_byte(1, 1), want[d]);
        EXPECT_EQ(view().ShownStatus[1][0], want[d] - '0');
    }
}

struct SlotAfterMarkCase {
    char other_line;           // status of line 2; line 1 (the cursor's) is blank and stays so
    char want_byte1[kDigits];  // the slot's state digit after the mark, by the digit before
};

TEST_F(ScreenTest, TheSlotStateAfterAMarkForEachStateDigit) {
    const SlotAfterMarkCase cases[] = {
        {'1', {'0', '1', '1', '3', '4', '5', '6', '7', '8', '9'}},  // a line left to do
        {'2', {'2', '2', '1', '2', '2', '2', '2', '2', '2', '2'}},  // none left
    };
    for (const SlotAfterMarkCase& c : cases) {
        for (int d = 0; d < kDigits; ++d) {
            SCOPED_TRACE(std::string("line 2 ") + c.other_line + ", state " + Digit(d));
            put_order(1, d, {{"", '0'}, {"B", c.other_line}});
            ASSERT_EQ(show(" "), 0);
            EXPECT_EQ(record(kitchen::SlotHeaderRecord(1))[0], c.want_byte1[d]);
            EXPECT_EQ(state().SlotStates[1], c.want_byte1[d] - '0');
        }
    }
}

TEST_F(ScreenTest, OnlyAOneIsALineToDo) {
    // The cursor's blank line stays blank; the open slot stays open while line 2 is to do.
    const char want[kDigits] = {'2', '1', '2', '2', '2', '2', '2', '2', '2', '2'};
    for (int d = 0; d < kDigits; ++d) {
        SCOPED_TRACE(d);
        put_order(1, 1, {{"", '0'}, {"B", Digit(d)}});
        ASSERT_EQ(show(" "), 0);
        EXPECT_EQ(record(kitchen::SlotHeaderRecord(1))[0], want[d]);
    }
}

// Lines 1-10 of slot 1 with the status digits 0-9.
std::vector<StoredLine> LinesOfEveryDigit() {
    std::vector<StoredLine> lines;
    for (int d = 0; d < kDigits; ++d) lines.push_back({"DIGIT " + std::to_string(d), Digit(d)});
    return lines;
}

TEST_F(ScreenTest, EachStatusDigitDrawsInTheColoursOfItsLine) {
    put_order(1, 1, LinesOfEveryDigit());
    ASSERT_EQ(show(""), 0);
    // 1 to do: 15 on 5; 2 done: 7 on 0; any other: 15 on 1.
    const int want[kDigits] = {0x1F, 0x5F, 0x07, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F};
    for (int d = 0; d < kDigits; ++d) EXPECT_EQ(h().attr(6 + d, 8), want[d]) << d;
}

TEST_F(ScreenTest, OnlyADoneLinePrintsWithItsMark) {
    put_order(1, 1, LinesOfEveryDigit());
    std::vector<kitchen::PrintLines> printed;
    kitchen::SetPrintOrderRecorder([&](kitchen::PrintLines& lines) { printed.push_back(lines); });
    ASSERT_EQ(show("{TAB}"), 0);
    ASSERT_EQ(printed.size(), 1u);
    for (int d = 0; d < kDigits; ++d)
        EXPECT_EQ(printed[0][size_t(4 + d)].substr(0, 9),
                  (d == 2 ? "X DIGIT " : "  DIGIT ") + std::to_string(d));
}

TEST_F(ScreenTest, EachStateDigitColoursItsStripCell) {
    // Slots 1-10 in the states 0-9, slot 11 empty, slot 12 in state 7: a state other than
    // 0, 1 and 2 takes the colours of the cell before it.
    for (int d = 0; d < kDigits; ++d) put_slot(1 + d, d, "ORDER");
    put_slot(12, 7, "ORDER");
    ASSERT_EQ(show(""), 0);
    const int want[12] = {0x1F, 0x3F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x1F, 0x1F};
    for (int s = 1; s <= 12; ++s) EXPECT_EQ(h().attr(1, s), want[s - 1]) << s;
}

TEST_F(ScreenTest, EveryStateDigitButZeroIsAUsedSlotForCtrlEnd) {
    for (int d = 0; d < kDigits; ++d) {
        SCOPED_TRACE(d);
        put_slot(5, d, "ORDER");
        ASSERT_EQ(show("{CTRL+END}"), 0);
        EXPECT_EQ(view().CurrentSlot, d == 0 ? 1 : 4);
    }
}

TEST_F(ScreenTest, DeleteStopsAtTheFirstSlotOfStateZero) {
    for (int d = 0; d < kDigits; ++d) {
        SCOPED_TRACE(d);
        put_slot(1, 1, "TRANS 1");
        put_slot(2, d, "TRANS 2");
        put_slot(3, 1, "TRANS 3");
        ASSERT_EQ(show("{DEL}"), 0);
        // Slot 2 is copied onto slot 1; slot 3 follows only when slot 1 did not become empty.
        EXPECT_EQ(trans_in_slots(3), (d == 0 ? std::vector<std::string>{"2", "2", "3"}
                                             : std::vector<std::string>{"2", "3", ""}));
        EXPECT_EQ(state().SlotStates[1], d);
    }
}

TEST_F(ImportTest, AnEmptySlotOrADoneOneWithoutAnOrderIsFree) {
    for (int d = 0; d < kDigits; ++d) {
        SCOPED_TRACE(d);
        state().SlotStates[1] = d;
        state().SlotHeadingBlank[1] = true;
        EXPECT_EQ(kitchen::SlotFree(1), d == 0 || d == 2);
        state().SlotHeadingBlank[1] = false;
        EXPECT_EQ(kitchen::SlotFree(1), d == 0);
    }
}

}  // namespace
}  // namespace kitchen_test
