// The order actions: marking lines and the slot state that follows them, deleting an order,
// printing one.
#include <gtest/gtest.h>

#include <string>

#include "kitchen/order_actions.h"
#include "kitchen/order_panes.h"
#include "kitchen/print_order.h"
#include "screen_fixture.h"

namespace kitchen_test {
namespace {

using kitchen::state;

// lines are the stored texts with their status characters, and slot_state is the slot's state
// before the mark. The want_ fields are the cursor line's status, the slot state and the header's
// first byte after one press of the space bar.
struct MarkCase {
    const char* name;
    std::vector<StoredLine> lines;
    int slot_state;
    int cursor;
    char want_status;  // of the cursor line, as stored
    int want_state;
    char want_byte1;
};

TEST_F(ScreenTest, MarkingALineKeepsTheSlotStateInStep) {
    // Marking the last '1' line of an open order finishes it (state 2), and marking a '2' line
    // reopens a finished order. A blank line keeps its '0' and only sets the state: reopened to 1
    // in a finished order, 2 in an empty slot. The header's first byte follows the new state.
    const MarkCase cases[] = {
        {"blank line of an open order", {{"A", '1'}, {"", '0'}}, 1, 2, '0', 1, '1'},
        {"last line to do", {{"A", '2'}, {"B", '1'}}, 1, 2, '2', 2, '2'},
        {"done line of a finished order", {{"A", '2'}, {"B", '2'}}, 2, 1, '1', 1, '1'},
        {"blank line of a finished order", {{"A", '2'}, {"", '0'}}, 2, 2, '0', 1, '1'},
        {"one of two lines to do", {{"A", '1'}, {"B", '1'}}, 1, 1, '2', 1, '1'},
        {"an empty slot", {}, 0, 1, '0', 2, '2'},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_store();
        // The empty-slot case writes a slot with state 0 and no order lines.
        if (c.slot_state == 0) put_slot(1, 0);
        else put_order(1, c.slot_state, c.lines, 1, c.cursor);
        ASSERT_EQ(show(" "), 0);
        EXPECT_EQ(status_byte(1, c.cursor), c.want_status);
        EXPECT_EQ(state().SlotStates[1], c.want_state);
        EXPECT_EQ(record(kitchen::SlotHeaderRecord(1))[0], c.want_byte1);
    }
}

TEST_F(ScreenTest, ASecondMarkOfABlankLineInAFinishedOrderFinishesItAgain) {
    put_order(1, 2, {{"A", '2'}, {"", '0'}}, 1, 2);
    // The first press on the blank line reopens the order to state 1, as in the table above, and
    // the second finishes it again.
    ASSERT_EQ(show("  "), 0);
    EXPECT_EQ(state().SlotStates[1], 2);
    EXPECT_EQ(h().attr(1, 1), 0x5F);  // the done colours in the strip
}

TEST_F(ScreenTest, MarksAreSavedBeforeTheSlotChanges) {
    put_lines(1, 3);
    put_lines(2, 3);
    ASSERT_EQ(show(" {DOWN} {RIGHT}{LEFT}"), 0);
    EXPECT_EQ(status_byte(1, 1), '2');
    EXPECT_EQ(status_byte(1, 2), '2');
    EXPECT_EQ(status_byte(1, 3), '1');
    EXPECT_EQ(h().attr(6, 8), 0x07);  // done: 7 on 0
    EXPECT_EQ(h().attr(8, 8), 0x5F);
}

TEST_F(ScreenTest, DeleteMovesTheLaterOrdersDown) {
    for (int s = 1; s <= 5; ++s) put_lines(s, s);
    // Slot s holds s lines. Deleting slot 2 shifts orders 3-5 down one slot and empties slot 5,
    // while the cursor stays on slot 2, now showing order 3.
    ASSERT_EQ(show("{RIGHT}{DEL}"), 0);
    EXPECT_EQ(trans_in_slots(6), (std::vector<std::string>{"1", "3", "4", "5", "", ""}));
    EXPECT_EQ(state().SlotStates[4], 1);
    EXPECT_EQ(state().SlotStates[5], 0);
    EXPECT_EQ(view().CurrentSlot, 2);
    EXPECT_EQ(h().row_bytes(3).substr(7, 8), "TRANS 3 ");
    EXPECT_EQ(h().row_bytes(3).substr(41, 8), "TRANS 4 ");
}

TEST_F(ScreenTest, DeleteWithEverySlotInUseEmptiesSlot160) {
    // With every slot in use, the delete moves slot 160's order into 159. Slot 160 then has no
    // slot after it to fill from, so it is left empty.
    put_slots(1, 160, 1, "ORDER");
    put_order(159, 1, {{"LAST BUT ONE"}});
    put_order(160, 1, {{"LAST"}});
    ASSERT_EQ(show("{DEL}"), 0);
    EXPECT_EQ(state().SlotStates[159], 1);
    EXPECT_EQ(state().SlotStates[160], 0);
    EXPECT_EQ(trimmed_text(159, 4), "LAST");
    EXPECT_EQ(trimmed_text(160, 4), "");
}

TEST_F(ScreenTest, DeleteOfAnEmptySlotBeforeAnEmptySlotChangesNothing) {
    put_lines(3, 2);
    // The whole store image is kept so the check can compare it byte for byte after the delete.
    const std::string before = store();
    ASSERT_EQ(show("{DEL}"), 0);
    EXPECT_EQ(store(), before);
    EXPECT_EQ(state().SlotStates[3], 1);
}

TEST_F(ScreenTest, PrintMarksTheDoneLines) {
    // The statuses are '1' for lines still to do and '2' for lines done.
    put_order(1, 1, {{"ONE", '1'}, {"TWO", '2'}, {"THREE", '1'}, {"FOUR", '1'}, {"FIVE", '2'}});
    std::vector<kitchen::PrintLines> printed;
    std::vector<bool> held_off;
    kitchen::SetPrintOrderRecorder([&](kitchen::PrintLines& lines) {
        printed.push_back(lines);
        held_off.push_back(kitchen::ImportHeldOff());
    });
    // TAB and "9" each print once, so the recorder sees two prints.
    ASSERT_EQ(show("{TAB}9"), 0);  // "9" acts as TAB
    ASSERT_EQ(printed.size(), 2u);
    const kitchen::PrintLines& p = printed[0];
    EXPECT_EQ(p[0], "");
    EXPECT_EQ(p[1], "  " + kitchen::FiledLineRecord("TRANS 1").substr(0, 35));
    EXPECT_EQ(p[4].substr(0, 7), "  ONE  ");
    EXPECT_EQ(p[5].substr(0, 7), "X TWO  ");
    EXPECT_EQ(p[8].substr(0, 7), "X FIVE ");
    EXPECT_EQ(p[9], "  " + std::string(35, ' '));
    EXPECT_EQ(p[204], "  ");
    EXPECT_EQ(p[205], "  ");
    // Asked from inside the print, ImportHeldOff is true, so no import pass can change the store
    // while it prints.
    EXPECT_TRUE(held_off[0]);  // no import while it prints
}

}  // namespace
}  // namespace kitchen_test
