// The station's journal: its layout, and how the start-up settles what a crashed take left
// (an intent's slots put back; a done take finished under its own lock; a file settled
// already left alone; a finish waiting for the data folder; orders appended since; the
// orders a print-only station did not print).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/datafile.h"
#include "common/shared.h"
#include "console/clock.h"
#include "console/files.h"
#include "file_rights.h"
#include "import_fixture.h"
#include "kitchen/order_journal.h"
#include "kitchen/order_journal_settle.h"
#include "kitchen/order_store_setup.h"
#include "kitchen/transfer_take.h"
#include "support/file_size_limit.h"

namespace {

using kitchen::OrderJournal;
using kitchen::state;
using kitchen_test::ImportTest;
using kitchen_test::Order;
using testing_support::file_present;
using testing_support::read_file;
using testing_support::transfer_file_bytes;

TEST(OrderJournalFormat, WhatIsWrittenIsReadBackAndNothingElse) {
    OrderJournal j;
    j.done = true;
    j.transfer = true;
    j.transfer_path = "C:\\POS DATA\\HILLSIDE.KIT";
    j.lock_path = "C:\\POS DATA\\_ILLSIDE.KIT";
    j.round = {7, 99, 80, 1234, 400, 5678, 320, con::FileIdentity{7, 100, 8, 1700000000}};
    j.slots.push_back({3, kitchen::CreatedHeaderRecord()});
    kitchen::JournalPrint p;
    p.lines[1] = "TRANS 1     PARK 0001";
    p.lines[4] = std::string("  1     SOUP\n\0", 14);
    j.prints.push_back(p);
    const std::string bytes = kitchen::EncodeOrderJournal(j);
    const auto back = kitchen::DecodeOrderJournal(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(kitchen::EncodeOrderJournal(*back), bytes);
    EXPECT_EQ(back->round.lock, j.round.lock);
    EXPECT_EQ(back->slots, j.slots);
    EXPECT_EQ(back->prints, j.prints);

    const size_t slot_line = bytes.find("slot 3 ");
    for (const std::string& damaged :
         {bytes.substr(0, bytes.size() - 4), bytes + "slot 1 00\n", std::string("junk\n"),
          std::string(), bytes.substr(0, slot_line) + "slot 161" + bytes.substr(slot_line + 6),
          bytes.substr(0, slot_line) + "slot 3 4" + bytes.substr(slot_line + 7)})
        EXPECT_FALSE(kitchen::DecodeOrderJournal(damaged)) << damaged;
}

class SettleTest : public ImportTest {
protected:
    std::string journal_path() const { return prog() / "HILLSIDE.KTJ"; }
    std::string lock_path() const { return data() / "_ILLSIDE.KIT"; }

    // The journal a take of the transfer file as it is now would have left: `done` or not,
    // with its lock file when `locked`, the bytes up to `filed` taken (all: -1).
    void crashed_take(bool done, bool locked, const std::vector<kitchen::JournalSlot>& slots,
                      long long filed = -1) {
        const std::string bytes = read_file(transfer_path());
        if (locked) testing_support::write_file(lock_path(), common::kLockContent);
        run("", [&] {
            OrderJournal j;
            j.done = done;
            j.transfer = true;
            j.transfer_path = kitchen::TransferFilePath();
            j.lock_path = common::LockFilePath(".KIT", "");
            const auto id = con::file_identity(j.transfer_path);
            ASSERT_TRUE(id);
            j.round.device = id->device;
            j.round.inode = id->inode;
            j.round.length = (long long)bytes.size();
            j.round.hash = kitchen::ContinueHash(kitchen::kEmptyHash, bytes);
            j.round.untaken_from = filed < 0 ? j.round.length : filed;
            if (locked) j.round.lock = con::file_identity(j.lock_path);
            j.slots = slots;
            ASSERT_TRUE(kitchen::WriteOrderJournal(j));
        });
        restart("12-15-2026 10:00:00");
    }
    // Slots 1.. filed with these orders, as a take would have filed them.
    void filed(const std::vector<std::string>& trans) {
        for (size_t i = 0; i < trans.size(); ++i)
            put_slot(int(i + 1), 1, "TRANS " + trans[i] + "     PARK 0001");
    }
    // Start-up: the settling, then the store's slot states loaded; how long it took.
    double settle() {
        double took = 0;
        run("", [&] {
            const double from = con::clock().absolute_seconds();
            kitchen::SettleOrderJournal();
            took = con::clock().absolute_seconds() - from;
            kitchen::OpenOrderStore();
        });
        return took;
    }
};

TEST_F(SettleTest, AnIntentNotDonePutsItsSlotsBackAndTheOrdersComeAgainOnce) {
    write_transfer({Order("1"), Order("2")});
    const std::string before = read_file(transfer_path());
    put_slot(2, 2);  // a marked empty slot, filed over by the crashed take
    std::string header2 = kitchen::CreatedHeaderRecord();
    header2[0] = '2';
    crashed_take(false, true, {{1, kitchen::CreatedHeaderRecord()}, {2, header2}});
    filed({"1", "2"});
    EXPECT_LT(settle(), 1.0);  // the crashed take's lock is its own: no wait
    EXPECT_EQ(record(kitchen::SlotHeaderRecord(1)), kitchen::CreatedHeaderRecord());
    EXPECT_EQ(record(kitchen::SlotHeaderRecord(2)), header2);
    for (int k : {1, 2, 3, 50, 203})
        EXPECT_EQ(record(kitchen::SlotTextRecord(1, k)), kitchen::FiledLineRecord(""));
    EXPECT_EQ(state().SlotStates[1], 0);
    EXPECT_EQ(state().SlotStates[2], 2);
    EXPECT_EQ(read_file(transfer_path()), before);
    EXPECT_FALSE(file_present(journal_path()));
    EXPECT_FALSE(lock_left());

    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(3), (std::vector<std::string>{"1", "2", ""}));
}

TEST_F(SettleTest, ADoneTakeIsFinishedUnderItsOwnLockOrAfterTakingTheLock) {
    struct Case {
        bool own_lock;
        double least, most;  // seconds the settling takes
    };
    for (const Case c : {Case{true, 0, 1}, Case{false, 5, 10}}) {
        fresh_store();
        write_transfer({Order("1"), Order("2")});
        crashed_take(true, true, {});
        if (!c.own_lock) testing_support::write_file(lock_path(), "\"STOP\"\r\n");  // rewritten
        filed({"1", "2"});
        const double took = settle();
        EXPECT_GE(took, c.least);
        EXPECT_LE(took, c.most);
        // Under a lock taken over, a register may still be writing: the first pass, under a
        // lock of its own, deletes it.
        if (!c.own_lock) {
            h().clock().advance(2.0);
            ASSERT_EQ(import(), 0);
        }
        EXPECT_FALSE(file_present(transfer_path()));
        EXPECT_FALSE(file_present(journal_path()));
        EXPECT_FALSE(lock_left());
        EXPECT_EQ(trans_in_slots(3), (std::vector<std::string>{"1", "2", ""}));
    }
}

TEST_F(SettleTest, AFileOfAnotherIdentityThatBeginsWithTheBytesTakenIsTheSameFile) {
    // The data folder mounted again after the crash: the transfer file, as it was read and
    // with an order appended since, has another device and inode than the journal names.
    write_transfer({Order("1"), Order("2")});
    crashed_take(true, false, {});
    filed({"1", "2"});
    run("", [] {
        std::optional<OrderJournal> j = kitchen::ReadOrderJournal();
        ASSERT_TRUE(j);
        j->round.device += 7;
        j->round.inode += 1000;
        ASSERT_TRUE(kitchen::WriteOrderJournal(*j));
    });
    restart("12-15-2026 10:00:00");
    testing_support::append_transfer_orders(transfer_path(), {Order("3")});
    settle();
    ASSERT_EQ(import(), 0);
    h().clock().advance(2.0);
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(4), (std::vector<std::string>{"1", "2", "3", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(file_present(journal_path()));

    // A file that does not begin with those bytes is another one: read whole.
    write_transfer({Order("4")});
    crashed_take(true, false, {});
    testing_support::write_file(transfer_path(), transfer_file_bytes({Order("5")}));
    settle();
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(5), (std::vector<std::string>{"1", "2", "3", "5", ""}));
}

TEST_F(SettleTest, OrdersLeftByTheCrashedTakeStayInTheFileAlone) {
    const std::vector<testing_support::TransferOrder> orders = {Order("1"), Order("2"), Order("3")};
    write_transfer(orders);
    // Order 1 was filed; orders 2 and 3 found no slot and were left for the file.
    crashed_take(true, false, {}, 80 + 3 * 80);
    filed({"1"});
    settle();
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(4), (std::vector<std::string>{"1", "2", "3", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(file_present(journal_path()));
}

TEST_F(SettleTest, AFileSettledAlreadyIsLeftAloneAndOnlyTheJournalGoes) {
    write_transfer({Order("1")});
    crashed_take(true, false, {});
    filed({"1"});
    // Taken by another station meanwhile and begun again by a register (same length).
    std::filesystem::remove(transfer_path());
    write_transfer({Order("7")});
    const std::string now = read_file(transfer_path());
    settle();
    EXPECT_EQ(read_file(transfer_path()), now);
    EXPECT_FALSE(file_present(journal_path()));
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(3), (std::vector<std::string>{"1", "7", ""}));
}

TEST_F(SettleTest, WithoutTheDataFolderTheJournalWaitsForTheFirstPass) {
    write_transfer({Order("1"), Order("2")});
    crashed_take(true, false, {});
    filed({"1", "2"});
    const std::string away = data().path() + ".away";
    std::filesystem::rename(data().path(), away);
    settle();
    EXPECT_TRUE(file_present(journal_path()));
    std::filesystem::rename(away, data().path());
    testing_support::append_transfer_orders(transfer_path(), {Order("3")});
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(4), (std::vector<std::string>{"1", "2", "3", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(file_present(journal_path()));
}

TEST_F(SettleTest, OrdersAppendedSinceTheCrashAreFiledByTheFirstPass) {
    write_transfer({Order("1")});
    crashed_take(true, true, {});
    filed({"1"});
    testing_support::append_transfer_orders(transfer_path(), {Order("2")});
    settle();
    EXPECT_FALSE(lock_left());
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(3), (std::vector<std::string>{"1", "2", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(file_present(journal_path()));
}

TEST_F(SettleTest, APassWhoseIntentCannotBeWrittenFilesNothingAndKeepsTheFileWhole) {
    write_transfer({Order("1"), Order("2")});
    const std::string before = read_file(transfer_path());
    std::filesystem::create_directory(journal_path());  // no file can take its name
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(2), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(state().SlotStates[1], 0);
    EXPECT_EQ(read_file(transfer_path()), before);
    EXPECT_FALSE(lock_left());
}

TEST_F(SettleTest, OrdersAPrintOnlyStationDidNotPrintAreFiledWhenItNoLongerPrintsOnly) {
    run("", [] {
        OrderJournal j;
        j.done = true;
        for (const char* trans : {"4", "5", "6"}) {
            kitchen::JournalPrint p;
            p.delivered = std::string(trans) == "4";
            p.lines[1] = std::string("TRANS ") + trans + "     PARK 0001";
            p.lines[4] = "  1     SOUP";
            j.prints.push_back(p);
        }
        ASSERT_TRUE(kitchen::WriteOrderJournal(j));
    });
    restart("12-15-2026 10:00:00");
    settle();
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(3), (std::vector<std::string>{"5", "6", ""}));
    EXPECT_EQ(trimmed_text(1, 4), "  1     SOUP");
    EXPECT_EQ(state().RefreshFlag, 1);
    EXPECT_FALSE(file_present(journal_path()));
}

TEST_F(SettleTest, OrdersAPrintOnlyStationDidNotPrintOutliveAStartWithoutTheDataFolder) {
    // Killed after it deleted the transfer file of orders 4 and 5, before it printed them;
    // started again in normal mode, with the data folder there or away at first.
    for (const bool away_at_start : {false, true}) {
        fresh_store();
        write_transfer({Order("4"), Order("5")});
        crashed_take(true, false, {});
        run("", [] {
            OrderJournal j = *kitchen::ReadOrderJournal();
            for (const char* trans : {"4", "5"}) {
                kitchen::JournalPrint p;
                p.lines[1] = std::string("TRANS ") + trans + "     PARK 0001";
                p.lines[4] = "  1     SOUP";
                j.prints.push_back(p);
            }
            ASSERT_TRUE(kitchen::WriteOrderJournal(j));
        });
        std::filesystem::remove(transfer_path());
        restart("12-15-2026 10:00:00");
        const std::string away = data().path() + ".away";
        if (away_at_start) std::filesystem::rename(data().path(), away);
        settle();
        if (away_at_start) std::filesystem::rename(away, data().path());
        write_transfer({Order("7")});
        ASSERT_EQ(import(), 0);
        h().clock().advance(2.0);
        ASSERT_EQ(import(), 0);
        EXPECT_EQ(trans_in_slots(4), (std::vector<std::string>{"4", "5", "7", ""}))
            << away_at_start;
        EXPECT_FALSE(file_present(journal_path()));
        EXPECT_FALSE(file_present(transfer_path()));
    }
}

TEST_F(SettleTest, ASlotWhoseHeaderCannotBePutBackKeepsItsState) {
    filed({"1", "2"});
    state().SlotStates[1] = state().SlotStates[2] = 1;
    bool restored = true;
    {
        // The store cannot grow: slot 2's header lies past the limit, slot 1's before it.
        testing_support::FileSizeLimit limit(size_t(kitchen::SlotHeaderRecord(2) - 1) * 40);
        std::filesystem::resize_file(store_path(), size_t(kitchen::SlotHeaderRecord(2) - 1) * 40);
        ASSERT_EQ(run("",
                      [&] {
                          common::arm_silent_handler();
                          ASSERT_TRUE(kitchen::OpenStoreFile());
                          restored =
                              kitchen::RestoreJournalSlots({{1, kitchen::CreatedHeaderRecord()},
                                                            {2, kitchen::CreatedHeaderRecord()}});
                          kitchen::CloseStoreFile();
                          common::disarm_handlers();
                      }),
                  0);
    }
    EXPECT_FALSE(restored);
    EXPECT_EQ(state().SlotStates[1], 0);
    EXPECT_EQ(state().SlotStates[2], 1);  // still the order it may hold
}

TEST_F(SettleTest, AJournalThatCannotBeReadHoldsThePassesOffUntilItCanBe) {
    write_transfer({Order("1"), Order("2")});
    crashed_take(false, false,
                 {{1, kitchen::CreatedHeaderRecord()}, {2, kitchen::CreatedHeaderRecord()}});
    filed({"1", "2"});  // by the crashed take, whose intent is not done
    const std::string journal = read_file(journal_path());
    const std::string before = read_file(transfer_path());
    chmod(journal_path().c_str(), 0);
    {
        kitchen_test::OrdinaryFileRights rights;
        if (!rights.active()) GTEST_SKIP() << "file permissions cannot be put in force";
        settle();
        ASSERT_EQ(import(), 0);
        h().clock().advance(2.0);
        ASSERT_EQ(import(), 0);
    }
    EXPECT_EQ(read_file(transfer_path()), before);  // nothing taken
    chmod(journal_path().c_str(), 0644);
    EXPECT_EQ(read_file(journal_path()), journal);
    EXPECT_EQ(trans_in_slots(3), (std::vector<std::string>{"1", "2", ""}));

    // Readable again: the intent's slots go back, and the orders come once.
    h().clock().advance(2.0);
    ASSERT_EQ(import(), 0);
    h().clock().advance(2.0);
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(4), (std::vector<std::string>{"1", "2", "", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(file_present(journal_path()));
}

TEST_F(SettleTest, AJournalWhoseLookFailsHoldsThePassesOffAsAnUnreadableOne) {
    write_transfer({Order("1")});
    const std::string before = read_file(transfer_path());
    // A name that leads to itself: every look at it fails (ELOOP), though it is no missing
    // journal.
    std::filesystem::create_symlink("HILLSIDE.KTJ", journal_path());
    settle();
    ASSERT_EQ(import(), 0);
    h().clock().advance(2.0);
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(read_file(transfer_path()), before);
    EXPECT_EQ(state().SlotStates[1], 0);
    EXPECT_TRUE(std::filesystem::is_symlink(journal_path()));  // not written over

    std::filesystem::remove(journal_path());
    h().clock().advance(2.0);
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(2), (std::vector<std::string>{"1", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
}

TEST_F(SettleTest, ADeleteThatCannotBeMadeDurableKeepsTheJournal) {
    write_transfer({Order("1")});
    // A folder that cannot be opened to be synced: files can be made and removed in it.
    chmod(data().path().c_str(), 0333);
    {
        kitchen_test::OrdinaryFileRights rights;
        if (!rights.active()) {
            chmod(data().path().c_str(), 0755);
            GTEST_SKIP() << "file permissions cannot be put in force";
        }
        ASSERT_EQ(import(), 0);
    }
    chmod(data().path().c_str(), 0755);
    EXPECT_EQ(trans_in_slots(2), (std::vector<std::string>{"1", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
    const auto journal = kitchen::DecodeOrderJournal(read_file(journal_path()));
    ASSERT_TRUE(journal);
    EXPECT_TRUE(journal->done && journal->transfer);
    EXPECT_EQ(journal->owed.what, kitchen::Owed::Aside);  // the station's own file, taken

    // After a restart the file, gone, is not taken again; the journal goes.
    restart("12-15-2026 10:00:00");
    settle();
    EXPECT_FALSE(file_present(journal_path()));
    EXPECT_EQ(trans_in_slots(2), (std::vector<std::string>{"1", ""}));
}

TEST_F(SettleTest, AJournalThatReadsButDoesNotDecodeIsRemoved) {
    testing_support::write_file(journal_path(), "KITCHEN ORDER JOURNAL 1\nmark\n");
    write_transfer({Order("1")});
    settle();
    EXPECT_FALSE(file_present(journal_path()));
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(2), (std::vector<std::string>{"1", ""}));
}

}  // namespace
