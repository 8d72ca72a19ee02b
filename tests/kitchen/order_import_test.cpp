// One import pass: transfer files in, slots, SlotStates, RefreshFlag and the files left.
#include <gtest/gtest.h>

#include "common/keyreader.h"
#include "common/shared.h"
#include "console/clock.h"
#include "import_fixture.h"
#include "kitchen/order_store_setup.h"
#include "kitchen/state.h"

namespace {

using kitchen::state;
using kitchen_test::ImportTest;
using kitchen_test::Order;
using testing_support::file_present;
using testing_support::read_file;
using testing_support::transfer_item;
using testing_support::TransferOrder;
using testing_support::write_file;

TEST_F(ImportTest, FilesAnOrderAndDeletesTheFile) {
    // Item codes are 1, 7 and 5. FRIES at code 7 lies outside kitchen 1's range 1-5, so only two
    // item lines are filed, and the 2000 and 1000 show as quantities 2 and 1.
    TransferOrder order{"00042",
                        "SMITH",
                        "0007",
                        {transfer_item("CHEESEBURGER", 2000, 1), transfer_item("FRIES", 1500, 7),
                         transfer_item("SHAKE", 1000, 5)}};
    write_transfer({order});
    // This moves the clock to 13:05:09, the time that the third text line records.
    h().clock().advance(3600 * 3 + 5 * 60 + 9);  // 13:05:09
    ASSERT_EQ(import(), 0);

    EXPECT_EQ(record(kitchen::SlotHeaderRecord(1)), kitchen::FiledHeaderRecord());
    EXPECT_EQ(record(kitchen::SlotTextRecord(1, 1)),
              kitchen::FiledLineRecord("TRANS 00042   PARK 0007"));
    EXPECT_EQ(record(kitchen::SlotTextRecord(1, 2)), kitchen::FiledLineRecord("SMITH"));
    EXPECT_EQ(record(kitchen::SlotTextRecord(1, 3)),
              kitchen::FiledLineRecord("     TIME IN 13:05:09"));
    EXPECT_EQ(trimmed_text(1, 4), "  2     CHEESEBURGER");
    EXPECT_EQ(trimmed_text(1, 5), "  1     SHAKE");
    // The order line with no item is filed as 35 blanks and status '0'.
    EXPECT_EQ(record(kitchen::OrderLineRecord(1, 3)), std::string(35, ' ') + "0    ");
    // Record 2 of the slot is left as it was.
    EXPECT_EQ(record(kitchen::SlotHeaderRecord(1) + 1), std::string(40, ' '));
    EXPECT_EQ(state().SlotStates[1], 1);
    EXPECT_EQ(state().SlotStates[2], 0);
    // RefreshFlag is raised after filing, the transfer file is deleted, and the pass leaves no
    // lock behind.
    EXPECT_EQ(state().RefreshFlag, 1);
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(lock_left());
}

TEST_F(ImportTest, AnEarlierOrderInTheSlotIsOverwrittenWholly) {
    write_transfer({Order("1", 5)});
    ASSERT_EQ(import(), 0);
    kitchen::MoveSlotsDown(1);  // removed by the screen: slot 1 empty again, its lines too
    put_slot(1, 0, "");
    std::string all = store();
    // Records are 40 bytes and numbered from 1, hence the offset (record - 1) * 40.
    all.replace(size_t(kitchen::OrderLineRecord(1, 4) - 1) * 40, 40,
                kitchen::FiledLineRecord("OLD LINE"));
    write_file(store_path(), all);
    write_transfer({Order("2", 1)});
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(1), std::vector<std::string>{"2"});
    EXPECT_EQ(record(kitchen::OrderLineRecord(1, 4)), std::string(35, ' ') + "0    ");
}

// A "2:" prefix makes a done slot (state 2), and the rest of the entry, possibly empty, is its
// trans.
struct SlotCase {
    const char* name;
    std::vector<std::pair<int, std::string>> used;  // slot -> state 1 order, or "2:" / "2" marks
    int orders;
    std::vector<std::string> expected;  // trans in slots 1..expected.size()
};

TEST_F(ImportTest, SlotChoiceTable) {
    // Orders go to the lowest empty slots in turn. A done slot without an order counts as empty,
    // while a done slot that still holds an order is passed over. In the last case orders 1-3 fill
    // the gaps 1, 3 and 5.
    const std::vector<SlotCase> cases = {
        {"slots 1-4 in use",
         {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}},
         2,
         {"A", "B", "C", "D", "1", "2"}},
        {"a done slot with no order is filed over", {{1, "A"}, {3, "2:"}}, 2, {"A", "1", "2"}},
        {"a done order is passed over", {{1, "A"}, {3, "2:B"}}, 2, {"A", "1", "B", "2"}},
        {"a store not in one run", {{2, "B"}, {4, "D"}}, 3, {"1", "B", "2", "D", "3"}},
    };
    for (const auto& c : cases) {
        fresh_store();
        for (const auto& [slot, what] : c.used) {
            // rfind at position 0 is a prefix test.
            const bool done = what.rfind("2:", 0) == 0;
            const std::string trans = done ? what.substr(2) : what;
            put_slot(slot, done ? 2 : 1, trans.empty() ? "" : "TRANS " + trans);
        }
        std::vector<TransferOrder> orders;
        for (int i = 1; i <= c.orders; ++i) orders.push_back(Order(std::to_string(i)));
        write_transfer(orders);
        ASSERT_EQ(import(), 0) << c.name;
        EXPECT_EQ(trans_in_slots(int(c.expected.size())), c.expected) << c.name;
        EXPECT_FALSE(file_present(transfer_path())) << c.name;
    }
}

TEST_F(ImportTest, WithNoEmptySlotTheLowestFreeOneTakesTheFirstOrder) {
    // All 160 slots are in use except the done, order-less slots 7 and 9. Orders 1 and 2 take
    // those two in that order.
    put_slots(1, 160, 1, "TRANS X");
    put_slot(7, 2, "");
    put_slot(9, 2, "");
    write_transfer({Order("1"), Order("2")});
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(9)[6], "1");
    EXPECT_EQ(trans_in_slots(9)[8], "2");
    EXPECT_EQ(state().SlotStates[7], 1);
}

// Orders that find no slot wait in the station's own file of the transfer file, in their
// order, ahead of any newer file of the name.
TEST_F(ImportTest, OrdersThatFindNoSlotWaitInTheStationsOwnFile) {
    // Only slots 159 and 160 are free. Orders 1 and 2 are filed there, and 3 and 4 are moved to
    // the station's own file.
    put_slots(1, 158, 1, "TRANS X");
    const std::vector<TransferOrder> orders = {Order("1"), Order("2"), Order("3", 2), Order("4")};
    write_transfer(orders);
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(160)[158], "1");
    EXPECT_EQ(trans_in_slots(160)[159], "2");
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_TRUE(orders_wait_in_own_file());
    EXPECT_EQ(state().RefreshFlag, 1);
    EXPECT_FALSE(lock_left());

    // While no slot is free a pass stops after its look for the file.
    write_transfer({Order("5")});
    // Reset so the check below shows that the second pass, with no free slot, filed and redrew
    // nothing.
    state().RefreshFlag = 0;
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(state().RefreshFlag, 0);
    EXPECT_TRUE(orders_wait_in_own_file());

    // A removed order makes room for the next one, from the station's file first.
    kitchen::MoveSlotsDown(1);
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(160)[159], "3");
    EXPECT_TRUE(orders_wait_in_own_file());
    kitchen::MoveSlotsDown(1);
    kitchen::MoveSlotsDown(1);
    ASSERT_EQ(import(), 0);
    // Two more frees let 4 and then 5 fill slots 159-160. That empties both the station's file and
    // the transfer file.
    EXPECT_EQ(trans_in_slots(160)[158], "4");
    EXPECT_EQ(trans_in_slots(160)[159], "5");
    EXPECT_FALSE(orders_wait_in_own_file());
    EXPECT_FALSE(file_present(transfer_path()));
}

TEST_F(ImportTest, AFullStoreLeavesTheFileUntouched) {
    put_slots(1, 160, 1, "TRANS X");
    write_transfer({Order("1")});
    // With the store full the transfer file must stay byte for byte as it was.
    const std::string before = read_file(transfer_path());
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(read_file(transfer_path()), before);
    EXPECT_EQ(state().RefreshFlag, 0);
    EXPECT_FALSE(lock_left());
}

TEST_F(ImportTest, FileEdgeCases) {
    // filed is the count of slots that should hold an order after the pass.
    struct Case {
        const char* name;
        std::string bytes;
        int filed;
    };
    const std::string record1 = testing_support::transfer_record_1();
    // Code 9 is outside kitchen 1's range. An order without an end mark is still filed. The cut
    // file, 80 * 6 - 1 bytes, ends one byte short, and in each case the file is deleted and
    // RefreshFlag raised.
    const std::vector<Case> cases = {
        {"empty file", "", 0},
        {"record 1 alone", record1, 0},
        {"only another kitchen's items",
         testing_support::transfer_file_bytes(
             {TransferOrder{"1", "", "", {transfer_item("X", 1000, 9)}}}),
         0},
        {"last order without end mark",
         testing_support::transfer_file_bytes(
             {Order("1"), TransferOrder{"2", "", "", {transfer_item("Y", 1, 1)}, false}}),
         2},
        // Its last item zero-filled: kitchen code 0, which this kitchen does not make.
        {"a short last record",
         testing_support::transfer_file_bytes({Order("1"), Order("2")}).substr(0, 80 * 6 - 1), 1},
    };
    for (const auto& c : cases) {
        fresh_store();
        write_file(transfer_path(), c.bytes);
        ASSERT_EQ(import(), 0) << c.name;
        int filed = 0;
        // Every slot filed in this pass has state 1, so the sum of states is the count.
        for (int s = 1; s <= 160; ++s) filed += state().SlotStates[size_t(s)];
        EXPECT_EQ(filed, c.filed) << c.name;
        EXPECT_EQ(state().RefreshFlag, 1) << c.name;
        EXPECT_FALSE(file_present(transfer_path())) << c.name;
        EXPECT_FALSE(lock_left()) << c.name;
    }
}

TEST_F(ImportTest, NoFileChangesNothing) {
    const std::string before = store();
    ASSERT_EQ(import(), 0);
    // With no transfer file the pass sets ErrorFlag to 1 and does not touch the store or raise
    // RefreshFlag.
    EXPECT_EQ(common::shared().ErrorFlag, 1);
    EXPECT_EQ(state().RefreshFlag, 0);
    EXPECT_EQ(store(), before);
    EXPECT_FALSE(file_present(transfer_path()));  // never created
    EXPECT_FALSE(lock_left());
}

TEST_F(ImportTest, KitchenTwoTakesItsOwnFile) {
    // Kitchen 2 reads only the ".KT1" file, and code 7 falls in its range 6-9. Kitchen 1's ".KIT"
    // file is left in place.
    state().TransferExtension = ".KT1";
    state().KitchenCodeRange = {6, 9};
    TransferOrder order{"5", "", "", {transfer_item("SALAD", 1000, 7)}};
    write_transfer({order}, 1);
    write_transfer({order}, 2);
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(state().SlotStates[1], 1);
    EXPECT_FALSE(file_present(transfer_path(2)));
    EXPECT_TRUE(file_present(transfer_path(1)));
}

TEST_F(ImportTest, TheFirstTwoSecondsAfterMidnightWait) {
    // The restart resets the program state, so the order store is opened again. At 00:00:01 a pass
    // files nothing; 1.5 s later, at 00:00:02.5, it files.
    restart("12-15-2026 00:00:01");
    run("", [] { kitchen::OpenOrderStore(); });
    write_transfer({Order("1")});
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(state().SlotStates[1], 0);
    EXPECT_TRUE(file_present(transfer_path()));
    h().clock().advance(1.5);
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(state().SlotStates[1], 1);
}

TEST_F(ImportTest, WithoutADataFolderNoLockIsTaken) {
    // With no data folder the transfer file is looked for in the program folder, which is the
    // working folder.
    common::shared().DataPath = "";
    write_file(prog() / "HILLSIDE.KIT", testing_support::transfer_file_bytes({Order("1")}));
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(state().SlotStates[1], 1);
    EXPECT_FALSE(file_present(prog() / "HILLSIDE.KIT"));
    // No file named with an underscore for its first letter is left behind; per the test name, no
    // lock is taken.
    EXPECT_FALSE(file_present(prog() / "_ILLSIDE.KIT"));
}

TEST_F(ImportTest, AStaleErrorFlagIsClearedByAPass) {
    // A pass clears an ErrorFlag left from before, kQuitRequested here, to 0.
    common::shared().ErrorFlag = kitchen::kQuitRequested;
    write_transfer({Order("1")});
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(common::shared().ErrorFlag, 0);
}

TEST_F(ImportTest, NoPassStartsWhileAPrintRuns) {
    write_transfer({Order("1")});
    common::shared().ErrorFlag = 5;
    bool held_off = false;
    ASSERT_EQ(run("",
                  [&] {
                      // The scope holds imports off only while it lives. Inside it the pass keeps
                      // ErrorFlag at 5, files nothing and leaves the transfer file; after it
                      // ImportHeldOff is false again.
                      kitchen::PrintingScope printing;
                      held_off = kitchen::ImportHeldOff();
                      kitchen::ImportOrders();
                  }),
              0);
    EXPECT_TRUE(held_off);
    EXPECT_EQ(common::shared().ErrorFlag, 5);
    EXPECT_EQ(state().SlotStates[1], 0);
    EXPECT_TRUE(file_present(transfer_path()));
    EXPECT_FALSE(kitchen::ImportHeldOff());
}

TEST_F(ImportTest, AFileFoundDuringAKeyWaitEndsItAfterItsOrdersAreFiled) {
    state().ImportEnabled = 1;
    write_transfer({Order("1")});
    // Held back by the 2-second rule at first: a later pass of the wait takes it.
    state().LastPollTime = con::timer();
    ASSERT_EQ(run("{WAIT 5}7", [] { common::GetKeyPolling(0); }), 0);
    EXPECT_EQ(common::shared().KeyCode, 0);
    EXPECT_EQ(h().keys_given(), 0u);
    EXPECT_EQ(state().RefreshFlag, 1);
    EXPECT_EQ(state().SlotStates[1], 1);
}

TEST_F(ImportTest, AKeyOfThePassThatFiledIsReturned) {
    state().ImportEnabled = 1;
    // The transfer file appears as key 7 is given. The pass files it, and the wait still returns
    // that key.
    h().on_key([&](size_t index) {
        if (index == 0) write_transfer({Order("1")});
    });
    ASSERT_EQ(run("7", [] { common::GetKeyPolling(0); }), 0);
    EXPECT_EQ(common::shared().KeyCode, 7);
    EXPECT_EQ(state().RefreshFlag, 1);
    EXPECT_EQ(state().SlotStates[1], 1);
}

}  // namespace
