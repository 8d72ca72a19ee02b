// The import pass in turns with the screens: a take hands the turn back between its calls on
// the data folder (here at every such point, on the virtual clock), the flow's handler, flag
// and order store are its own during the turns, and what the flow does meanwhile (a key that
// deletes an order, a register that appends one) leaves every order filed once, in one run of
// slots.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/calculator.h"
#include "common/datafile.h"
#include "common/shared.h"
#include "console/errors.h"
#include "console/files.h"
#include "import_fixture.h"
#include "kitchen/kitchen_main.h"
#include "kitchen/order_actions.h"
#include "kitchen/order_import.h"
#include "kitchen/order_journal.h"
#include "kitchen/order_panes.h"
#include "kitchen/order_states.h"
#include "kitchen/pass_turns.h"
#include "support/fixtures_kitchen.h"

namespace kitchen_test {
namespace {

using kitchen::state;
using testing_support::file_present;

// Every point between the take's calls hands the turn back while the test lives.
struct TurnsAtEveryPoint {
    TurnsAtEveryPoint() { kitchen::SetTurnAtEveryPoint(true); }
    ~TurnsAtEveryPoint() { kitchen::SetTurnAtEveryPoint(false); }
};

class PassInTurnsTest : public ImportTest {
protected:
    // Starts a pass and gives it its turns until it ends, calling `at_turn(n)` in the flow at
    // each turn it hands back (n from 1). The number of turns.
    int TakeInTurns(const std::function<void(int)>& at_turn) {
        int turns = 0;
        run("", [&] {
            kitchen::ImportOrdersBesideKeys();
            while (kitchen::PassInTurnsUnderWay()) {
                at_turn(++turns);
                kitchen::ImportOrdersBesideKeys();  // the next key wait's: the pass's next turn
            }
        });
        return turns;
    }
    std::string lock_path() const { return data() / "_ILLSIDE.KIT"; }
    TurnsAtEveryPoint every_point_;
};

TEST_F(PassInTurnsTest, ATakeThatHandsTheTurnBackAtEveryPointFilesEachOrderOnce) {
    write_transfer({Order("11", 2), Order("12"), Order("13")});
    bool store_open = false, handler_armed = false, flag_kept = true, lock_seen = false;
    const int turns = TakeInTurns([&](int n) {
        // The flow's own state while the pass waits for its turn: no handler armed (the pass
        // has the silent one), its ErrorFlag, and the order store closed for the screens (the
        // take's own open of it too, to read afresh what they write).
        store_open = store_open || con::file_is_open(kitchen::file::OrderStore) ||
                     con::file_is_open(kitchen::file::TakeStore);
        handler_armed = handler_armed || con::handler_armed();
        flag_kept = flag_kept && (n == 1 || common::shared().ErrorFlag == 7);
        lock_seen = lock_seen || file_present(lock_path());
        common::shared().ErrorFlag = 7;
    });
    EXPECT_GT(turns, 10);
    EXPECT_FALSE(store_open);
    EXPECT_FALSE(handler_armed);
    EXPECT_TRUE(flag_kept);
    EXPECT_TRUE(lock_seen);  // turns were handed back while the take held the lock
    EXPECT_EQ(trans_in_slots(4), (std::vector<std::string>{"11", "12", "13", ""}));
    EXPECT_EQ(state().RefreshFlag, 1);
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(lock_left());
    EXPECT_FALSE(file_present(prog() / (std::string(kStore) + ".KTJ")));
}

// A register holds the update lock when the take comes to it: the lock's wait hands the turn
// back between its reads of the lock file, so the screens go on while it waits; once the
// register lets the lock go the take files each order once.
TEST_F(PassInTurnsTest, ATakeWaitingForTheLockHandsTheTurnBackWhileItWaits) {
    write_transfer({Order("11"), Order("12")});
    testing_support::write_file(lock_path(), common::kLockContent);
    struct stat made {};
    stat(lock_path().c_str(), &made);
    int while_held = 0;
    TakeInTurns([&](int) {
        struct stat now {};
        if (stat(lock_path().c_str(), &now) != 0 || now.st_ino != made.st_ino) return;
        if (++while_held == 5) std::filesystem::remove(lock_path());  // the register lets go
    });
    EXPECT_GE(while_held, 5);
    EXPECT_EQ(trans_in_slots(3), (std::vector<std::string>{"11", "12", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(lock_left());
}

// The calculator opened while a take is under way gives the take its turns between its keys,
// so the take ends (and lets its lock go) while a person calculates.
TEST_F(PassInTurnsTest, TheCalculatorOpenedDuringATakeGivesItItsTurns) {
    write_transfer({Order("11"), Order("12")});
    bool under_way = false, ended_inside = false;
    ASSERT_EQ(run("{WAIT 3}{ESC}",
                  [&] {
                      kitchen::ImportOrdersBesideKeys();
                      under_way = kitchen::PassInTurnsUnderWay();
                      int size = 0;
                      common::Calculator(size);
                      ended_inside = !kitchen::PassInTurnsUnderWay();
                  }),
              0);
    EXPECT_TRUE(under_way);
    EXPECT_TRUE(ended_inside);
    EXPECT_EQ(trans_in_slots(3), (std::vector<std::string>{"11", "12", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(lock_left());
}

// A print at a turn: its file open on the printer's number, the print's dialog gives the take
// its turns (as its key wait does), and the take goes on to its end beside the open file,
// which it never touches (its order store has a number of its own); the print then writes on.
TEST_F(PassInTurnsTest, ATakeGoesOnBesideAPrintWhoseFileIsOpen) {
    write_transfer({Order("61"), Order("62")});
    const std::string spool = prog() / "SPOOL.TXT";
    bool printed = false, ended_inside = false, store_on_printer = false;
    TakeInTurns([&](int) {
        if (printed) return;
        printed = true;
        const kitchen::PrintingScope printing;
        ASSERT_TRUE(con::file_open(kitchen::file::Printer, spool, con::OpenMode::Output));
        con::file_print(kitchen::file::Printer, "LINE 1", true);
        for (int n = 0; n < 1000 && kitchen::PassInTurnsUnderWay(); ++n) {
            kitchen::ImportOrdersBesideKeys();  // the dialog's key wait
            store_on_printer = store_on_printer || !con::file_is_open(kitchen::file::Printer);
        }
        ended_inside = !kitchen::PassInTurnsUnderWay();
        con::file_print(kitchen::file::Printer, "LINE 2", true);
        con::file_close(kitchen::file::Printer);
    });
    EXPECT_TRUE(ended_inside);
    EXPECT_FALSE(store_on_printer);
    EXPECT_EQ(testing_support::read_file(spool), "LINE 1\r\nLINE 2\r\n");
    EXPECT_EQ(trans_in_slots(3), (std::vector<std::string>{"61", "62", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(lock_left());
    EXPECT_FALSE(file_present(prog() / (std::string(kStore) + ".KTJ")));
}

// A pass not called from a key wait ends before it returns, and one under way in turns is
// finished by it.
TEST_F(PassInTurnsTest, AnImportOutsideTheKeyWaitsEndsItsPassAndOneUnderWay) {
    write_transfer({Order("51")});
    run("", [] { kitchen::ImportOrders(); });
    EXPECT_FALSE(kitchen::PassInTurnsUnderWay());
    EXPECT_EQ(trans_in_slots(2), (std::vector<std::string>{"51", ""}));
    write_transfer({Order("52")});
    run("", [] {
        kitchen::ImportOrdersBesideKeys();
        EXPECT_TRUE(kitchen::PassInTurnsUnderWay());
        kitchen::ImportOrders();
    });
    EXPECT_FALSE(kitchen::PassInTurnsUnderWay());
    EXPECT_EQ(trans_in_slots(3), (std::vector<std::string>{"51", "52", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
}

// At a turn after the first round was filed, the screen deletes the active order and a register
// appends one (into a new file: the first was taken aside): the new order is filed in a round
// of its own, whose journal names only its own slot, into the first free slot, right after
// the orders the screen moved down.
TEST_F(PassInTurnsTest, AnOrderAppendedAfterATurnIsFiledInARoundOfItsOwnInTheFirstFreeSlot) {
    const std::vector<testing_support::TransferOrder> first = {Order("21"), Order("22")};
    write_transfer(first);
    bool appended = false;
    std::optional<kitchen::OrderJournal> after_second;
    const auto at_turn = [&](int) {
        if (!appended && state().SlotStates[2] == kitchen::slot_state::Open) {
            kitchen::view().CurrentSlot = 1;
            kitchen::LoadShownOrders();
            kitchen::DeleteActiveOrder();  // 22 moves down into slot 1
            testing_support::append_transfer_orders(transfer_path(), {Order("23")});
            appended = true;
        } else if (appended && !after_second &&
                   state().SlotStates[2] == kitchen::slot_state::Open) {
            after_second = kitchen::ReadOrderJournal();
        }
    };
    TakeInTurns(at_turn);
    TakeInTurns(at_turn);  // the next pass: the new file
    ASSERT_TRUE(appended);
    ASSERT_TRUE(after_second.has_value());
    ASSERT_EQ(after_second->slots.size(), 1u);
    EXPECT_EQ(after_second->slots[0].slot, 2);
    EXPECT_EQ(trans_in_slots(3), (std::vector<std::string>{"22", "23", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(lock_left());
    EXPECT_FALSE(file_present(prog() / (std::string(kStore) + ".KTJ")));
}

// The order screen answers its keys while the take runs: the first key after the screen
// opened is answered before the orders are in, and the screen finishes the take when it ends,
// before the quit menu.
TEST_F(PassInTurnsTest, TheOrderScreenAnswersAKeyBeforeTheTakeHasEndedAndFinishesItWhenItEnds) {
    testing_support::write_kitchen_settings(
        prog().path(), testing_support::kitchen_settings(data().data_path(), kStore, 1));
    write_transfer({Order("31"), Order("32")});
    const int status = run("x{ENTER}{DOWN}{SNAP}{ESC}{SNAP}1x", [] { kitchen::MainFlow(); });
    EXPECT_EQ(status, 0);
    const std::vector<std::string>& snaps = h().snapshots();
    ASSERT_EQ(snaps.size(), 2u);
    EXPECT_NE(snaps[0].find("[ESC]=Quit"), std::string::npos) << snaps[0];
    EXPECT_EQ(snaps[0].find("TRANS 32"), std::string::npos) << snaps[0];
    EXPECT_NE(snaps[1].find("2. Restart program."), std::string::npos) << snaps[1];
    EXPECT_FALSE(kitchen::PassInTurnsUnderWay());
    EXPECT_EQ(trans_in_slots(3), (std::vector<std::string>{"31", "32", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(lock_left());
}

// A program that ends while a take is under way (here its key script is used up) finishes the
// take on its way out.
TEST_F(PassInTurnsTest, AProgramThatEndsWhileATakeIsUnderWayFinishesItFirst) {
    testing_support::write_kitchen_settings(
        prog().path(), testing_support::kitchen_settings(data().data_path(), kStore, 1));
    write_transfer({Order("41"), Order("42")});
    EXPECT_EQ(run("x{ENTER}{DOWN}", [] { kitchen::MainFlow(); }), 3);
    EXPECT_FALSE(kitchen::PassInTurnsUnderWay());
    EXPECT_EQ(trans_in_slots(3), (std::vector<std::string>{"41", "42", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(lock_left());
}

}  // namespace
}  // namespace kitchen_test
