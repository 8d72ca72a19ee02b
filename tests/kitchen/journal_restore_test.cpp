// Putting back the slots of an intent that was not done: only slots that still hold what the
// take filed there (or nothing) go back; a slot that holds another order keeps it, as after
// a power cut that lost a change the screen had made before the intent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/datafile.h"
#include "import_fixture.h"
#include "kitchen/order_journal.h"
#include "kitchen/order_journal_settle.h"
#include "kitchen/order_store.h"

namespace {

using kitchen::JournalSlot;
using kitchen::state;
using kitchen_test::ImportTest;

std::string Heading(const std::string& trans) { return "TRANS " + trans + "     PARK 0001"; }

JournalSlot Filing(int slot, const std::string& trans) {
    return {slot, kitchen::CreatedHeaderRecord(), kitchen::FiledHeadingBytes(Heading(trans))};
}

class JournalRestoreTest : public ImportTest {
protected:
    bool restore(const std::vector<JournalSlot>& slots) {
        bool restored = false;
        run("", [&] {
            common::arm_silent_handler();
            ASSERT_TRUE(kitchen::OpenStoreFile());
            restored = kitchen::RestoreJournalSlots(slots);
            kitchen::CloseStoreFile();
            common::disarm_handlers();
        });
        return restored;
    }
};

TEST_F(JournalRestoreTest, OnlySlotsHoldingWhatTheTakeFiledOrNothingGoBack) {
    put_slot(1, 1, Heading("101"));
    put_slot(2, 1, Heading("201"));  // the take's order
    put_slot(3, 0);                  // the take did not get here
    put_slot(4, 2, Heading("104"));  // another order: a delete before the intent was lost
    put_slot(5, 1, Heading("205"));  // an intent of an earlier version names no heading
    std::string header4 = kitchen::CreatedHeaderRecord();
    header4[0] = '2';
    header4[1] = 7;  // the screen's top line, kept with the order
    testing_support::write_file(store_path(), [&] {
        std::string all = store();
        all.replace(size_t(kitchen::SlotHeaderRecord(4) - 1) * 40, 40, header4);
        return all;
    }());

    ASSERT_TRUE(restore({Filing(2, "201"),
                         Filing(3, "203"),
                         Filing(4, "204"),
                         {5, kitchen::CreatedHeaderRecord(), ""}}));

    EXPECT_EQ(trans_in_slots(5), (std::vector<std::string>{"101", "", "", "104", ""}));
    EXPECT_EQ(record(kitchen::SlotHeaderRecord(4)), header4);
    for (int s : {2, 3, 5}) {
        EXPECT_EQ(record(kitchen::SlotHeaderRecord(s)), kitchen::CreatedHeaderRecord()) << s;
        EXPECT_EQ(record(kitchen::SlotTextRecord(s, 4)), kitchen::FiledLineRecord("")) << s;
        EXPECT_EQ(state().SlotStates[size_t(s)], 0) << s;
    }
    EXPECT_EQ(state().SlotStates[4], 2);
    EXPECT_FALSE(state().SlotHeadingBlank[4]);
}

TEST(JournalRestoreFormat, TheHeadingEachSlotIsToGetIsReadBack) {
    kitchen::OrderJournal j;
    j.slots = {Filing(2, "201"), {3, kitchen::CreatedHeaderRecord(), ""}};
    const auto back = kitchen::DecodeOrderJournal(kitchen::EncodeOrderJournal(j));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->slots, j.slots);
    // A heading of another width is not one this program wrote.
    std::string bytes = kitchen::EncodeOrderJournal(j);
    const size_t end = bytes.find('\n', bytes.find("slot 2 "));
    bytes.insert(end, "20");
    EXPECT_FALSE(kitchen::DecodeOrderJournal(bytes));
}

}  // namespace
