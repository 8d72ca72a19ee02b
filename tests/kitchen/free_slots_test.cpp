// Which slots the import may file into, known from memory beside SlotStates: loaded with
// them, set by the import, moved by [DEL], reset by a rebuild; and a full store that is not
// opened while an order waits.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "import_fixture.h"
#include "kitchen/order_store_setup.h"

namespace {

using kitchen::state;
using kitchen_test::ImportTest;
using kitchen_test::Order;
using testing_support::file_present;

// The opens of one file, by this process or any other, as the kernel reports them.
class OpenCount {
public:
    explicit OpenCount(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK)) {
        EXPECT_GE(fd_, 0);
        EXPECT_GE(inotify_add_watch(fd_, path.c_str(), IN_OPEN), 0) << path;
    }
    ~OpenCount() { close(fd_); }
    OpenCount(const OpenCount&) = delete;
    OpenCount& operator=(const OpenCount&) = delete;

    // Opens since the count began.
    int opens() {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->mask & IN_OPEN) ++opens_;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return opens_;
    }

private:
    int fd_;
    int opens_ = 0;
};

TEST_F(ImportTest, WhileNoSlotIsFreeAWaitingOrderOpensNoStore) {
    put_slots(1, 80, 1, "TRANS X");
    put_slots(81, 160, 2, "TRANS Y");  // done orders, still on the screen
    write_transfer({Order("1")});
    OpenCount store_opens(store_path());
    for (int pass = 0; pass < 8; ++pass) {
        ASSERT_EQ(import(), 0);
        h().clock().advance(0.25);
    }
    EXPECT_EQ(store_opens.opens(), 0);
    EXPECT_EQ(state().RefreshFlag, 0);
    EXPECT_TRUE(file_present(transfer_path()));

    // [DEL] on a done order makes room at the end; the next pass files the order there.
    run("", [] { kitchen::MoveSlotsDown(81); });
    const int before = store_opens.opens();
    ASSERT_EQ(import(), 0);
    EXPECT_GT(store_opens.opens(), before);
    EXPECT_EQ(trans_in_slots(160)[159], "1");
    EXPECT_FALSE(file_present(transfer_path()));
}

TEST_F(ImportTest, DoneSlotsAreTakenAsTheStoreHoldsThemAtStart) {
    put_slots(1, 160, 1, "TRANS X");
    put_slot(5, 2, "TRANS B");  // a done order
    put_slot(7, 2, "");         // done, holding no order
    restart("12-15-2026 10:00:00");
    run("", [] { kitchen::OpenOrderStore(); });
    write_transfer({Order("1"), Order("2")});
    ASSERT_EQ(import(), 0);
    const std::vector<std::string> trans = trans_in_slots(8);
    EXPECT_EQ(trans[4], "B");
    EXPECT_EQ(trans[6], "1");
    // Order 2 found no slot: it waits in the station's own file of the transfer file.
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_TRUE(orders_wait_in_own_file());
}

TEST_F(ImportTest, AFilledOrMovedSlotTakesItsFirstHeadingLineAlong) {
    put_slots(2, 160, 1, "TRANS X");
    put_slot(5, 2, "TRANS B");  // a done order
    put_slot(6, 2, "");         // done, holding no order
    put_slot(7, 0);
    // [DEL] at slot 4: 5-7 move down to 4-6, 7 stays empty, and 160 keeps its order.
    run("", [] { kitchen::MoveSlotsDown(4); });
    write_transfer({Order("1"), Order("2"), Order("3"), Order("4"), Order("5")});
    ASSERT_EQ(import(), 0);
    const std::vector<std::string> trans = trans_in_slots(160);
    EXPECT_EQ(std::vector<std::string>(trans.begin(), trans.begin() + 8),
              (std::vector<std::string>{"1", "X", "X", "B", "2", "3", "4", "X"}));
    EXPECT_EQ(trans[159], "X");

    // Order 2, once all its lines are done, still holds its slot.
    state().SlotStates[5] = 2;
    write_transfer({Order("6")});
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(5)[4], "2");
    EXPECT_TRUE(file_present(transfer_path()));
}

TEST_F(ImportTest, ADeleteThatStopsAtAnEmptySlotLeavesSlot160ItsOrder) {
    // Used slots that do not form one run from slot 1: 1-2 and 4-160, slot 3 empty.
    put_slots(1, 160, 1, "TRANS X");
    put_slot(1, 1, "TRANS A");
    put_slot(3, 0);
    put_slot(160, 1, "TRANS Z");
    run("", [] { kitchen::MoveSlotsDown(1); });  // slot 2 moves down, the move stops at 3
    EXPECT_EQ(state().SlotStates[160], 1);
    write_transfer({Order("1"), Order("2"), Order("3")});
    ASSERT_EQ(import(), 0);
    const std::vector<std::string> trans = trans_in_slots(160);
    EXPECT_EQ(std::vector<std::string>(trans.begin(), trans.begin() + 4),
              (std::vector<std::string>{"X", "1", "2", "X"}));
    EXPECT_EQ(trans[159], "Z");
    EXPECT_TRUE(orders_wait_in_own_file());  // order 3: no slot for it
}

TEST_F(ImportTest, ABuiltStoreHoldsNoOrderInAnySlot) {
    put_slots(1, 160, 2, "TRANS X");
    testing_support::write_file(store_path(), std::string(4999, '2'));
    restart("12-15-2026 10:00:00");
    run("", [] { kitchen::OpenOrderStore(); });
    for (int s = 1; s <= kitchen::kSlots; ++s) {
        state().SlotStates[size_t(s)] = 2;  // [SPACE] on an empty slot
        EXPECT_TRUE(kitchen::SlotFree(s)) << s;
    }
}

}  // namespace
