// Taking the transfer file safely: taken aside to the station's own file, a register that
// writes on meanwhile, one that died part-way, failures part-way, a file that cannot be
// renamed or deleted, and a look at the file that never waits long.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include "common/datafile.h"
#include "common/shared.h"
#include "file_rights.h"
#include "import_fixture.h"
#include "kitchen/order_import.h"
#include "kitchen/transfer_take.h"
#include "support/file_size_limit.h"
#include "support/other_station.h"

namespace {

using kitchen::state;
using kitchen::TakeOutcome;
using kitchen::TransferOrderLines;
using kitchen_test::ImportTest;
using kitchen_test::Order;
using testing_support::file_present;
using testing_support::FileSizeLimit;
using testing_support::read_file;
using testing_support::transfer_file_bytes;
using testing_support::TransferOrder;
using testing_support::write_file;

class TakeTest : public ImportTest {
protected:
    // Takes the file with a taker that notes the transaction numbers it gets and takes at
    // most `limit` orders in all (-1: every one), failing at the limit when `fail`.
    TakeOutcome take(int limit = -1, bool fail = false, bool secure = true) {
        TakeOutcome outcome = TakeOutcome::Kept;
        run("", [&] { outcome = take_in_run(limit, fail, secure); });
        return outcome;
    }
    // The same within a run of the program already under way.
    TakeOutcome take_in_run(int limit = -1, bool fail = false, bool secure = true) {
        TakeOutcome outcome = TakeOutcome::Kept;
        {
            outcome = kitchen::TakeTransferFile(
                {kitchen::file::Transfer, kitchen::file::Conversion, "10:00:00"},
                [&](const std::vector<TransferOrderLines>& orders, bool& failed) {
                    size_t n = 0;
                    for (const auto& o : orders) {
                        if (on_take) on_take();
                        on_take = nullptr;
                        if (limit >= 0 && int(taken.size()) >= limit) {
                            failed = fail;
                            break;
                        }
                        taken.push_back(trimmed(o.lines[1].substr(6, 5)));
                        items.push_back(o.items);
                        ++n;
                    }
                    return n;
                },
                [&] { return secure; });
        }
        return outcome;
    }
    // The station's own file of the transfer file taken aside, when there is one.
    std::string aside() const {
        for (const auto& e : std::filesystem::directory_iterator(data().path()))
            if (e.path().filename().string().ends_with(".taken")) return e.path();
        return "";
    }
    bool aside_left() const { return !aside().empty(); }
    kitchen::Owed owes() const { return kitchen::OwedToTransferFile().what; }
    std::vector<std::string> taken;
    std::vector<int> items;  // the kept items of each order taken
    std::function<void()> on_take;
};

// A register that appends while the station takes the file (the station's lock taken over)
// starts a new file of the name: the take leaves it whole for the next one.
TEST_F(TakeTest, ANewFileBegunWhileTheFileIsTakenIsLeftWholeForTheNextTake) {
    write_transfer({Order("1"), Order("2")});
    on_take = [&] { testing_support::append_transfer_orders(transfer_path(), {Order("3")}); };
    EXPECT_EQ(take(), TakeOutcome::Taken);
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(read_file(transfer_path()), transfer_file_bytes({Order("3")}));
    EXPECT_EQ(take(), TakeOutcome::Taken);
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(aside_left());
    EXPECT_FALSE(lock_left());
}

TEST_F(TakeTest, AFileRemovedByOthersWhileItIsReadCountsAsDeleted) {
    write_transfer({Order("1")});
    on_take = [&] { std::filesystem::remove(transfer_path()); };
    EXPECT_EQ(take(), TakeOutcome::Taken);
    EXPECT_EQ(taken, std::vector<std::string>{"1"});
    EXPECT_FALSE(file_present(transfer_path()));  // not made again as a cut file
    EXPECT_FALSE(lock_left());
}

TEST_F(TakeTest, AFileGoneUnderTheLockIsNotCreated) {
    EXPECT_EQ(take(), TakeOutcome::Gone);
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(lock_left());
    EXPECT_EQ(common::HeldDataLockCount(), 0);
}

// The orders not taken stay in the station's own file, in their order, for the next take.
TEST_F(TakeTest, AFailureLeavesTheOrdersNotTakenForTheNextTake) {
    const struct {
        const char* name;
        int limit;
        bool secure;
        std::vector<std::string> first;
    } cases[] = {
        {"before any order", 0, true, {}},
        {"part-way", 1, true, {"1"}},
        {"not made durable", -1, false, {}},
    };
    for (const auto& c : cases) {
        taken.clear();
        write_transfer({Order("1"), Order("2", 3), Order("3")});
        EXPECT_EQ(take(c.limit, c.secure, c.secure), TakeOutcome::Failed) << c.name;
        // A taker that cannot secure takes all, and all come again.
        if (!c.secure) taken.clear();
        EXPECT_EQ(taken, c.first) << c.name;
        EXPECT_FALSE(file_present(transfer_path())) << c.name;
        EXPECT_EQ(owes(), kitchen::Owed::Aside) << c.name;
        EXPECT_FALSE(lock_left()) << c.name;
        h().clock().advance(2.0);
        EXPECT_EQ(take(), TakeOutcome::Taken) << c.name;
        EXPECT_EQ(taken, (std::vector<std::string>{"1", "2", "3"})) << c.name;
        EXPECT_FALSE(aside_left()) << c.name;
        EXPECT_EQ(owes(), kitchen::Owed::Nothing) << c.name;
    }
}

// Under a lock got without a take-over the bytes read are the whole file: its last order
// ends at its end, a short last record ends it (zero-filled), and the file is deleted.
TEST_F(TakeTest, TheFileEndsTheLastOrderUnderALockOfItsOwn) {
    TransferOrder open = Order("2", 2);
    open.end_mark = false;
    const std::string two = transfer_file_bytes({Order("1"), Order("2", 2)});
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> taken;
        std::vector<int> items;
    } cases[] = {
        {"no end mark", transfer_file_bytes({Order("1"), open}), {"1", "2"}, {1, 2}},
        // Cut inside its second item: the first stays, the second is a record of kitchen 0.
        {"a short last record", two.substr(0, two.size() - 80 - 40), {"1", "2"}, {1, 1}},
        {"a short header", two.substr(0, 80 * 4 + 30), {"1"}, {1}},
    };
    for (const auto& c : cases) {
        taken.clear();
        items.clear();
        write_file(transfer_path(), c.bytes);
        EXPECT_EQ(take(), TakeOutcome::Taken) << c.name;
        EXPECT_EQ(taken, c.taken) << c.name;
        EXPECT_EQ(items, c.items) << c.name;
        EXPECT_FALSE(file_present(transfer_path())) << c.name;
        EXPECT_EQ(owes(), kitchen::Owed::Nothing) << c.name;
        EXPECT_FALSE(aside_left()) << c.name;
        EXPECT_FALSE(lock_left()) << c.name;
    }
}

// Registers that honour the lock and take it over after 5 seconds.
class TakenOverTest : public TakeTest {
protected:
    std::string lock() const { return data() / "_ILLSIDE.KIT"; }
    // A register's lock file, left there 10 seconds ago.
    void register_lock() {
        write_file(lock(), common::kLockContent);
        std::filesystem::last_write_time(
            lock(), std::filesystem::last_write_time(lock()) - std::chrono::seconds(10));
    }
    void append(const std::string& path, const std::string& bytes) {
        write_file(path, read_file(path) + bytes);
    }
};

// A register took the lock over from the station (which was slow) while the station took
// the file: its new orders go into a new file of the name, which the next take reads whole
// once the register let its lock go.
TEST_F(TakenOverTest, ARegisterThatTookTheLockOverWritesANewFileTakenWhole) {
    write_transfer({Order("1"), Order("2")});
    on_take = [&] {
        register_lock();
        testing_support::append_transfer_orders(transfer_path(), {Order("3")});
    };
    EXPECT_EQ(take(), TakeOutcome::Taken);
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(read_file(lock()), common::kLockContent);  // the register's, left to it
    EXPECT_EQ(common::HeldDataLockCount(), 0);
    std::filesystem::remove(lock());
    EXPECT_EQ(take(), TakeOutcome::Taken);
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(aside_left());
    EXPECT_FALSE(lock_left());
}

// A register died part-way through an order, its lock file left: the station takes the lock
// over and files the orders, the last one as far as it was written (a short last record ends
// it). The register, started again, begins a new file, whose orders keep their headings.
TEST_F(TakenOverTest, ADeadRegistersOrderEndsWhereItWasSeen) {
    TransferOrder open = Order("2", 2);
    open.end_mark = false;
    const std::string two = transfer_file_bytes({Order("1"), Order("2", 2)});
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> taken;
        std::vector<int> items;
    } cases[] = {
        {"between records", transfer_file_bytes({Order("1"), open}), {"1", "2"}, {1, 2}},
        // 40 bytes into its second item: that record counts zero-filled (kitchen 0).
        {"in a record", two.substr(0, two.size() - 80 - 40), {"1", "2"}, {1, 1}},
    };
    for (const auto& c : cases) {
        taken.clear();
        items.clear();
        write_file(transfer_path(), c.bytes);
        register_lock();
        EXPECT_EQ(take(), TakeOutcome::Taken) << c.name;
        EXPECT_EQ(taken, c.taken) << c.name;
        EXPECT_EQ(items, c.items) << c.name;
        EXPECT_FALSE(lock_left()) << c.name;
        EXPECT_FALSE(aside_left()) << c.name;
        EXPECT_EQ(owes(), kitchen::Owed::Nothing) << c.name;
        testing_support::append_transfer_orders(transfer_path(), {Order("3"), Order("4")});
        EXPECT_EQ(take(), TakeOutcome::Taken) << c.name;
        std::vector<std::string> all = c.taken;
        all.push_back("3");
        all.push_back("4");
        EXPECT_EQ(taken, all) << c.name;
        EXPECT_FALSE(file_present(transfer_path())) << c.name;
    }
}

// A register died 40 bytes into an order's second item; the station takes its lock over and
// reads its file; then the register, started again, appends orders 3 and 4 to the station's
// file (it opened the file by name before the rename): at the byte end, or by record number,
// over the short record. The dead order ends where it was seen, and 3 and 4 keep their
// headings.
TEST_F(TakenOverTest, WhatARegisterAppendsAfterADeadOnesShortRecordIsNewOrders) {
    const std::string two = transfer_file_bytes({Order("1"), Order("2", 2)});
    const std::string dead = two.substr(0, two.size() - 80 - 40);
    const std::string more = transfer_file_bytes({Order("3"), Order("4")}).substr(80);
    const struct {
        const char* name;
        std::string bytes;  // the station's file once the register wrote
    } cases[] = {
        {"at the byte end", dead + more},
        {"by record number", dead.substr(0, dead.size() - 40) + more},
    };
    for (const auto& c : cases) {
        taken.clear();
        items.clear();
        write_file(transfer_path(), dead);
        register_lock();
        on_take = [&] { write_file(aside(), c.bytes); };
        EXPECT_EQ(take(), TakeOutcome::Taken) << c.name;
        EXPECT_EQ(taken, (std::vector<std::string>{"1", "2"})) << c.name;
        EXPECT_EQ(owes(), kitchen::Owed::Aside) << c.name;  // it changed after it was read
        EXPECT_EQ(take(), TakeOutcome::Taken) << c.name;
        EXPECT_EQ(taken, (std::vector<std::string>{"1", "2", "3", "4"})) << c.name;
        EXPECT_EQ(items, (std::vector<int>{1, 1, 1, 1})) << c.name;
        EXPECT_FALSE(aside_left()) << c.name;
        EXPECT_FALSE(lock_left()) << c.name;
        EXPECT_EQ(owes(), kitchen::Owed::Nothing) << c.name;
    }
}

// The station was killed while its rename aside of a dead register's file was out, and the
// register, started again, wrote orders 3 and 4 over the short record meanwhile. The length
// seen at the take-over is in the record the journal gives back at the next start.
TEST_F(TakenOverTest, TheLengthSeenAtTheTakeOverOutlivesARestart) {
    const std::string two = transfer_file_bytes({Order("1"), Order("2", 2)});
    const std::string dead = two.substr(0, two.size() - 80 - 40);
    const std::string more = transfer_file_bytes({Order("3"), Order("4")}).substr(80);
    const std::string name = ".~HILLSIDE.KIT.0123456789abcdef.taken";
    write_file(data() / name, dead.substr(0, dead.size() - 40) + more);
    kitchen::OwedTransfer owed;
    owed.what = kitchen::Owed::RenameOut;
    owed.aside = common::shared().DataPath + name;
    owed.length = (long long)dead.size();
    kitchen::RememberOwed(owed);
    EXPECT_EQ(take(), TakeOutcome::Taken);
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(items, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_FALSE(aside_left());
    EXPECT_EQ(owes(), kitchen::Owed::Nothing);
    EXPECT_FALSE(lock_left());
}

// A register took the lock over right as the station's rename landed: the head of its order
// lies in the station's file, the rest in the new file of the name (after its record 1). The
// head waits for that file and is joined with it: the order keeps its heading and the file
// order holds, also where orders before it found no slot at the first take and the head is
// read again with them at the next.
TEST_F(TakenOverTest, AnOrderSplitAcrossTheRenameIsJoined) {
    const std::vector<std::string> third = testing_support::transfer_records(Order("3", 2));
    ASSERT_EQ(third.size(), 4u);
    const std::string aside_path = data() / ".~HILLSIDE.KIT.0123456789abcdef.taken";
    for (const int first : {-1, 1}) {
        taken.clear();
        items.clear();
        write_file(aside_path, transfer_file_bytes({Order("1"), Order("2")}) + third[0] + third[1]);
        write_file(transfer_path(), testing_support::transfer_record_1() + third[2] + third[3] +
                                        transfer_file_bytes({Order("4")}).substr(80));
        kitchen::OwedTransfer owed;
        owed.what = kitchen::Owed::Aside;
        owed.aside = common::shared().DataPath + ".~HILLSIDE.KIT.0123456789abcdef.taken";
        owed.joins = true;
        kitchen::RememberOwed(owed);
        if (first >= 0) {
            // The store takes one order: the rest waits in the station's file.
            EXPECT_EQ(take(first), TakeOutcome::Taken) << first;
            EXPECT_EQ(owes(), kitchen::Owed::Aside) << first;
        }
        EXPECT_EQ(take(), TakeOutcome::Taken) << first;
        EXPECT_EQ(taken, (std::vector<std::string>{"1", "2", "3", "4"})) << first;
        EXPECT_EQ(items, (std::vector<int>{1, 1, 2, 1})) << first;
        EXPECT_FALSE(file_present(transfer_path())) << first;
        EXPECT_FALSE(aside_left()) << first;
        EXPECT_EQ(owes(), kitchen::Owed::Nothing) << first;
        EXPECT_FALSE(lock_left()) << first;
    }
}

// The station ends (or restarts) while an order it took waits in its own file (its lines
// could not be written): the quit menu's pass (FinishWaitingTake) files it first, so that it
// leaves no file of its own behind.
TEST_F(TakenOverTest, TheStationsOwnFileIsFinishedBeforeTheStationEnds) {
    write_file(store_path(), std::string(5000, ' '));
    write_transfer({Order("1")});
    run("", [&] {
        {
            FileSizeLimit limit(size_t(kitchen::SlotHeaderRecord(1)) * 40);
            kitchen::ImportOrders();
        }
        EXPECT_TRUE(kitchen::TransferTakeOwed());
        EXPECT_TRUE(aside_left());
        kitchen::FinishWaitingTake();
    });
    EXPECT_EQ(trans_in_slots(2), (std::vector<std::string>{"1", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(aside_left());
    EXPECT_FALSE(kitchen::TransferTakeOwed());
    EXPECT_FALSE(lock_left());
}

// A look at the transfer file that fails (here the data folder is a plain file for a moment,
// so every look into it answers ENOTDIR, as a soft mount whose server stopped answers EIO or
// ESTALE) is no "gone": what was taken stays remembered as read, and no later take files the
// same orders again.
class FailedLookTest : public TakeTest {
protected:
    ~FailedLookTest() override {
        if (std::filesystem::exists(away())) mend_folder();
    }
    void break_folder() {
        std::filesystem::rename(data().path(), away());
        write_file(data().path(), "");
    }
    void mend_folder() {
        std::filesystem::remove(data().path());
        std::filesystem::rename(away(), data().path());
    }
    std::string away() const { return data().path() + ".away"; }
};

TEST_F(FailedLookTest, AFailedLookBeforeTheDeleteKeepsTheStationsFileAndNothingComesTwice) {
    write_transfer({Order("1"), Order("2")});
    on_take = [&] { break_folder(); };
    EXPECT_EQ(take(), TakeOutcome::Taken);
    mend_folder();
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_TRUE(aside_left());
    EXPECT_EQ(owes(), kitchen::Owed::Aside);
    // The file of the name is free for the other stations: nothing of this one is in it.
    EXPECT_TRUE(testing_support::anchor_free(data().path() + "/.anchor._ILLSIDE.KIT"));

    // A probe that fails the same way forgets nothing either.
    break_folder();
    ASSERT_EQ(import(), 0);
    mend_folder();
    EXPECT_EQ(owes(), kitchen::Owed::Aside);

    // Once the folder answers again, a pass deletes the station's file and files none of it
    // again.
    h().clock().advance(10.0);
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(2), (std::vector<std::string>{"", ""}));
    EXPECT_FALSE(aside_left());
    EXPECT_FALSE(lock_left());
    EXPECT_EQ(owes(), kitchen::Owed::Nothing);
}

TEST_F(ImportTest, AnOrderWhoseLinesCannotBeWrittenGetsNoHeader) {
    // A store that ends before slot 1: its header record could still be written, the
    // order's lines after it cannot.
    write_file(store_path(), std::string(5000, ' '));
    write_transfer({Order("1")});
    {
        FileSizeLimit limit(size_t(kitchen::SlotHeaderRecord(1)) * 40);
        ASSERT_EQ(import(), 0);
    }
    EXPECT_NE(record(kitchen::SlotHeaderRecord(1))[0], '1');
    EXPECT_EQ(state().SlotStates[1], 0);
    EXPECT_TRUE(orders_wait_in_own_file());  // the order comes again
    EXPECT_FALSE(lock_left());
}

TEST_F(ImportTest, APassThatFailedUnderTheLockHoldsTheNextOneOffTwoSeconds) {
    // A folder where the lock file belongs: the lock cannot be taken.
    std::filesystem::create_directory(data() / "_ILLSIDE.KIT");
    write_transfer({Order("1")});
    const std::string before = read_file(transfer_path());
    const std::string store_before = store();
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(read_file(transfer_path()), before);
    EXPECT_EQ(store(), store_before);
    EXPECT_EQ(state().SlotStates[1], 0);

    std::filesystem::remove(data() / "_ILLSIDE.KIT");
    state().RefreshFlag = 0;
    ASSERT_EQ(import(), 0);  // within 2 s of the failure: nothing happens
    EXPECT_EQ(state().RefreshFlag, 0);
    EXPECT_EQ(state().SlotStates[1], 0);
    h().clock().advance(2.0);
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(state().SlotStates[1], 1);
    EXPECT_FALSE(file_present(transfer_path()));
}

// The probe's look at the transfer file runs on a worker of the bounded reader: a file that
// does not answer (a FIFO, whose open never returns, stands for a dead share) holds up no
// pass, and a file that failed to open is not opened again for a second.
class ProbeTest : public ImportTest {
protected:
    ~ProbeTest() override {
        if (!fifo.empty()) {  // a writer lets the stuck open return
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
            unlink(fifo.c_str());
        }
    }
    std::string fifo;
};

TEST_F(ProbeTest, ATransferFileThatDoesNotAnswerCountsAsMissing) {
    kitchen::SetTransferProbeBudget(0.05);
    fifo = transfer_path();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_EQ(import(), 0);
        EXPECT_EQ(common::shared().ErrorFlag, 1);
        EXPECT_EQ(state().RefreshFlag, 0);
        h().clock().advance(0.25);
    }
    EXPECT_FALSE(lock_left());
    EXPECT_EQ(state().SlotStates[1], 0);
}

TEST_F(ProbeTest, AFailedOpenIsNotTriedAgainForASecond) {
    std::filesystem::create_directory(transfer_path());  // opens, but is no file
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(common::shared().ErrorFlag, 1);
    std::filesystem::remove(transfer_path());
    write_transfer({Order("1")});
    h().clock().advance(0.9);
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(common::shared().ErrorFlag, 1);
    EXPECT_EQ(state().SlotStates[1], 0);
    h().clock().advance(0.1);
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(state().SlotStates[1], 1);
    EXPECT_FALSE(file_present(transfer_path()));
}

// A transfer file in a folder where it cannot be deleted (no data folder: it lies in the
// program's folder, where the station may add its own files but not remove another
// user's, as in a sticky folder of that user).
class UndeletableTest : public ImportTest {
protected:
    UndeletableTest() { common::shared().DataPath = ""; }
    ~UndeletableTest() override {
        [[maybe_unused]] const int back = chown(prog().path().c_str(), 0, 0);
        chmod(prog().path().c_str(), 0755);
    }
    std::string kit() const { return prog() / "HILLSIDE.KIT"; }
    // False when the files cannot be given to another user.
    bool lock_folder() {
        constexpr uid_t kOther = 65534;
        if (chown(prog().path().c_str(), kOther, kOther) != 0 ||
            chown(kit().c_str(), kOther, kOther) != 0)
            return false;
        chmod(kit().c_str(), 0666);
        chmod(prog().path().c_str(), 01777);
        return true;
    }
};

TEST_F(UndeletableTest, ItIsCutToRecordOneAndOnlyItsGrowthIsReadAgain) {
    write_file(kit(), transfer_file_bytes({Order("1")}));
    if (!lock_folder()) GTEST_SKIP() << "files cannot be given to another user";
    kitchen_test::OrdinaryFileRights rights;
    if (!rights.active()) GTEST_SKIP() << "file permissions cannot be put in force";
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(2), (std::vector<std::string>{"1", ""}));
    EXPECT_EQ(read_file(kit()), testing_support::transfer_record_1());

    // Unchanged, it is left alone: no lock, no refresh.
    state().RefreshFlag = 0;
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(state().RefreshFlag, 0);

    // The register appends to it: only the new order is filed (at the next pass of a key
    // wait; a look younger than 0.1 s is not made again).
    testing_support::append_transfer_orders(kit(), {Order("2")});
    h().clock().advance(0.25);
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(3), (std::vector<std::string>{"1", "2", ""}));
    EXPECT_EQ(read_file(kit()), testing_support::transfer_record_1());
}

TEST_F(UndeletableTest, AFileThatCannotBeWrittenIsNotTakenAndStaysWhole) {
    write_file(kit(), transfer_file_bytes({Order("1")}));
    const std::string before = read_file(kit());
    chmod(kit().c_str(), 0444);
    kitchen_test::OrdinaryFileRights rights;
    if (!rights.active()) GTEST_SKIP() << "file permissions cannot be put in force";
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(state().SlotStates[1], 0);
    EXPECT_EQ(read_file(kit()), before);
}

TEST_F(UndeletableTest, ANewFileOfTheNameIsReadWhole) {
    write_file(kit(), transfer_file_bytes({Order("1")}));
    if (!lock_folder()) GTEST_SKIP() << "files cannot be given to another user";
    {
        kitchen_test::OrdinaryFileRights rights;
        if (!rights.active()) GTEST_SKIP() << "file permissions cannot be put in force";
        ASSERT_EQ(import(), 0);
    }
    // The folder is the station's again (its folder's queue, which deletes, runs on a thread
    // that keeps the rights it started with).
    ASSERT_EQ(chown(prog().path().c_str(), 0, 0), 0);
    chmod(prog().path().c_str(), 0755);
    std::filesystem::remove(kit());
    write_file(kit(), transfer_file_bytes({Order("2"), Order("3")}));
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(3), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_FALSE(file_present(kit()));
}

}  // namespace
