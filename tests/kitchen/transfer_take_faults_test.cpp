// Taking the transfer file safely: a file that grows while it is read, one that is gone
// under the lock, failures part-way, a file that cannot be deleted, and a look at the file
// that never waits long.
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
    std::vector<std::string> taken;
    std::vector<int> items;  // the kept items of each order taken
    std::function<void()> on_take;
};

TEST_F(TakeTest, OrdersAppendedWhileTheFileIsReadAreTakenBeforeTheDelete) {
    const std::vector<TransferOrder> later = {Order("3"), Order("4")};
    write_transfer({Order("1"), Order("2")});
    on_take = [&] { testing_support::append_transfer_orders(transfer_path(), later); };
    EXPECT_EQ(take(), TakeOutcome::Taken);
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(lock_left());
}

TEST_F(TakeTest, AHalfWrittenRecordIsReadOnlyOnceItIsWhole) {
    // The second order's item is half there when the file is first read.
    const TransferOrder second{"2", "", "", {testing_support::transfer_item("SOUP", 2000, 3)}};
    const std::string whole = transfer_file_bytes({Order("1"), second});
    const size_t cut = whole.size() - 80 - 40;
    write_file(transfer_path(), whole.substr(0, cut));
    on_take = [&] {
        std::FILE* f = std::fopen(transfer_path().c_str(), "ab");
        std::fwrite(whole.data() + cut, 1, whole.size() - cut, f);
        std::fclose(f);
    };
    EXPECT_EQ(take(), TakeOutcome::Taken);
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(file_present(transfer_path()));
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

TEST_F(TakeTest, AFailureBeforeAnyOrderWasTakenKeepsTheFileWhole) {
    write_transfer({Order("1"), Order("2")});
    const std::string before = read_file(transfer_path());
    EXPECT_EQ(take(0, true), TakeOutcome::Failed);
    EXPECT_EQ(read_file(transfer_path()), before);
    EXPECT_FALSE(lock_left());
}

TEST_F(TakeTest, AFailurePartWayLeavesRecordOneAndTheOrdersNotTaken) {
    const std::vector<TransferOrder> orders = {Order("1"), Order("2", 3), Order("3")};
    write_transfer(orders);
    EXPECT_EQ(take(1, true), TakeOutcome::Failed);
    EXPECT_EQ(taken, std::vector<std::string>{"1"});
    EXPECT_EQ(read_file(transfer_path()), transfer_file_bytes({orders[1], orders[2]}));
    EXPECT_FALSE(lock_left());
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
        EXPECT_FALSE(kitchen::RememberedTransferFile().set) << c.name;
        EXPECT_FALSE(lock_left()) << c.name;
    }
}

TEST_F(TakeTest, WhatCannotBeMadeDurableKeepsTheFileWhole) {
    write_transfer({Order("1")});
    const std::string before = read_file(transfer_path());
    EXPECT_EQ(take(-1, false, false), TakeOutcome::Failed);
    EXPECT_EQ(read_file(transfer_path()), before);
}

// A register that took the lock over from a slow station (after 5 seconds) and appended to
// the file: the station keeps its anchor, takes the lock again once the register's lock file
// has stood 5 seconds (or is gone), takes what was appended and only then changes the file.
class TakenOverTest : public TakeTest {
protected:
    std::string lock() const { return data() / "_ILLSIDE.KIT"; }
    // The register writes its lock over the station's, then appends `orders`.
    void register_takes_over(const std::vector<TransferOrder>& orders) {
        write_file(lock(), common::kLockContent);
        std::filesystem::last_write_time(
            lock(), std::filesystem::last_write_time(lock()) - std::chrono::seconds(10));
        if (!orders.empty()) testing_support::append_transfer_orders(transfer_path(), orders);
    }
    bool temporaries_left() const {
        for (const auto& e : std::filesystem::directory_iterator(data().path()))
            if (e.path().filename().string().rfind(".~", 0) == 0) return true;
        return false;
    }
};

TEST_F(TakenOverTest, TheLockIsTakenAgainAndTheFileDeletedWithEveryOrderTakenOnce) {
    write_transfer({Order("1"), Order("2")});
    on_take = [&] { register_takes_over({Order("3")}); };
    EXPECT_EQ(take(), TakeOutcome::Taken);
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(kitchen::RememberedTransferFile().set);
    EXPECT_FALSE(lock_left());  // the lock taken again was the station's to delete
    EXPECT_EQ(common::HeldDataLockCount(), 0);
}

TEST_F(TakenOverTest, TheLockIsTakenAgainAndTheOrdersLeftGetTheFile) {
    write_transfer({Order("1"), Order("2"), Order("3")});
    on_take = [&] { register_takes_over({Order("4")}); };
    EXPECT_EQ(take(1), TakeOutcome::Taken);
    EXPECT_EQ(taken, std::vector<std::string>{"1"});
    EXPECT_EQ(read_file(transfer_path()),
              transfer_file_bytes({Order("2"), Order("3"), Order("4")}));
    EXPECT_FALSE(temporaries_left());
    EXPECT_FALSE(lock_left());
    EXPECT_FALSE(kitchen::RememberedTransferFile().set);

    take();
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_FALSE(file_present(transfer_path()));
}

// A register that took the lock over writes an order in parts: its header and first item are
// in the file when the take looks at it. They are never read while the lock is the
// register's, and, read once the station has taken the lock over again, they wait: the file
// stays as read and the lock goes back to the register, which writes the rest and lets it
// go; the next take files the order with all its items.
TEST_F(TakenOverTest, AnOrderARegisterWritesInPartsIsTakenOnlyWhole) {
    write_transfer({Order("1"), Order("2")});
    const std::vector<std::string> parts = testing_support::transfer_records(Order("3", 2));
    ASSERT_EQ(parts.size(), 4u);
    const auto append = [&](const std::string& bytes) {
        write_file(transfer_path(), read_file(transfer_path()) + bytes);
    };
    on_take = [&] {
        register_takes_over({});
        append(parts[0] + parts[1]);
    };
    EXPECT_EQ(take(), TakeOutcome::Taken);
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(kitchen::RememberedTransferFile().length,
              (long long)transfer_file_bytes({Order("1"), Order("2")}).size());
    EXPECT_TRUE(file_present(transfer_path()));
    EXPECT_EQ(read_file(lock()), common::kLockContent);

    append(parts[2] + parts[3]);
    std::filesystem::remove(lock());
    EXPECT_EQ(take(), TakeOutcome::Taken);
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(items, (std::vector<int>{1, 1, 2}));
    EXPECT_FALSE(file_present(transfer_path()));
}

// A register stopped part-way and left its lock file: the take takes the lock over after 5
// seconds, files the whole orders and leaves the rest (a header and one item, or a record cut
// short) to the register, its lock file with it. A later take takes it as the file's end: at
// once under a lock of its own (the register let it go), or once it has taken the lock over
// again after the lock's 5 seconds, the rest unchanged meanwhile. A rest that grew meanwhile
// waits again. Until then the file stays as read and nothing filed is filed again.
TEST_F(TakenOverTest, TheTailOfARegisterThatStoppedWaitsBriefly) {
    TransferOrder open = Order("2");
    open.end_mark = false;
    const std::string cut = transfer_file_bytes({Order("1"), Order("2")});
    const std::string item2 = testing_support::transfer_records(Order("2", 2))[2];
    const struct {
        const char* name;
        std::string bytes;
        bool let_go;  // the register deletes its lock file before the later take
        bool grows;   // the register writes one more item before the second take
        std::vector<int> items;
    } cases[] = {
        {"between records, the lock let go",
         transfer_file_bytes({Order("1"), open}),
         true,
         false,
         {1, 1}},
        {"between records, the lock taken over again",
         transfer_file_bytes({Order("1"), open}),
         false,
         false,
         {1, 1}},
        {"between records, grown, the lock taken over twice",
         transfer_file_bytes({Order("1"), open}),
         false,
         true,
         {1, 2}},
        {"in a record, the lock let go", cut.substr(0, cut.size() - 80 - 40), true, false, {1}},
    };
    for (const auto& c : cases) {
        taken.clear();
        items.clear();
        kitchen::ForgetUndeletableTransferFile();
        write_file(transfer_path(), c.bytes);
        register_takes_over({});
        run("", [&] {
            EXPECT_EQ(take_in_run(), TakeOutcome::Taken) << c.name;
            EXPECT_EQ(taken, std::vector<std::string>{"1"}) << c.name;
            EXPECT_EQ(read_file(transfer_path()), c.bytes) << c.name;
            EXPECT_TRUE(kitchen::TransferTailWaits()) << c.name;
            // The lock is the register's again.
            EXPECT_EQ(read_file(lock()), common::kLockContent) << c.name;
            EXPECT_EQ(common::HeldDataLockCount(), 0) << c.name;
            if (c.grows) {
                write_file(transfer_path(), c.bytes + item2);
                EXPECT_EQ(take_in_run(), TakeOutcome::Kept) << c.name;
                EXPECT_EQ(taken, std::vector<std::string>{"1"}) << c.name;
                EXPECT_TRUE(kitchen::TransferTailWaits()) << c.name;
                EXPECT_TRUE(lock_left()) << c.name;
            }
            if (c.let_go) std::filesystem::remove(lock());
            EXPECT_EQ(take_in_run(), TakeOutcome::Taken) << c.name;
        });
        EXPECT_EQ(taken.size(), c.items.size()) << c.name;
        EXPECT_EQ(items, c.items) << c.name;
        EXPECT_FALSE(file_present(transfer_path())) << c.name;
        EXPECT_FALSE(kitchen::TransferTailWaits()) << c.name;
        EXPECT_FALSE(lock_left()) << c.name;
    }
}

// The station ends (or restarts) while such a tail waits: one more pass takes it first, so
// that the file with what this station filed is not left for another station.
TEST_F(TakenOverTest, AWaitingTailIsTakenBeforeTheStationEnds) {
    TransferOrder open = Order("2");
    open.end_mark = false;
    write_transfer({Order("1"), open});
    register_takes_over({});
    run("", [&] {
        kitchen::ImportOrders();
        EXPECT_TRUE(kitchen::TransferTailWaits());
        EXPECT_EQ(trans_in_slots(2), (std::vector<std::string>{"1", ""}));
        kitchen::FinishWaitingTake();
    });
    EXPECT_EQ(trans_in_slots(3), (std::vector<std::string>{"1", "2", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(kitchen::TransferTailWaits());
    EXPECT_FALSE(lock_left());
}

TEST_F(TakenOverTest, ALockThatCannotBeTakenAgainLeavesTheFileAsRead) {
    write_transfer({Order("1"), Order("2")});
    const long long read = (long long)read_file(transfer_path()).size();
    // The register's lock file is there for good and cannot be written over; what it appends
    // is not read while the lock is not the station's.
    on_take = [&] {
        std::filesystem::remove(lock());
        std::filesystem::create_directory(lock());
        testing_support::append_transfer_orders(transfer_path(), {Order("3")});
    };
    run("", [&] {
        take_in_run();
        EXPECT_EQ(common::HeldDataLockCount(), 0);
        // The take is not finished: no other station of ours takes the file meanwhile.
        EXPECT_TRUE(common::DataLockAnchorKept(state().TransferExtension, ""));
    });
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(file_present(transfer_path()));
    const kitchen::TakenPrefix& kept = kitchen::RememberedTransferFile();
    EXPECT_TRUE(kept.set && kept.durable);
    EXPECT_EQ(kept.length, read);

    std::filesystem::remove(lock());
    testing_support::append_transfer_orders(transfer_path(), {Order("4")});
    EXPECT_EQ(take(), TakeOutcome::Taken);
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_FALSE(file_present(transfer_path()));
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

TEST_F(FailedLookTest, AFailedLookBeforeTheDeleteKeepsTheFileAsReadAndNothingComesTwice) {
    write_transfer({Order("1"), Order("2")});
    const std::string before = read_file(transfer_path());
    on_take = [&] { break_folder(); };
    EXPECT_EQ(take(), TakeOutcome::Taken);
    mend_folder();
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(read_file(transfer_path()), before);
    const kitchen::TakenPrefix& kept = kitchen::RememberedTransferFile();
    EXPECT_TRUE(kept.set && kept.durable);
    EXPECT_EQ(kept.length, (long long)before.size());

    // A probe that fails the same way forgets nothing either.
    break_folder();
    ASSERT_EQ(import(), 0);
    mend_folder();
    EXPECT_TRUE(kitchen::RememberedTransferFile().set);

    // Once the folder answers again, a pass deletes the file and files none of it again.
    h().clock().advance(10.0);
    ASSERT_EQ(import(), 0);
    EXPECT_EQ(trans_in_slots(2), (std::vector<std::string>{"", ""}));
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(lock_left());
    EXPECT_FALSE(kitchen::RememberedTransferFile().set);
}

// Whether another station of ours could take the transfer file's lock now: its anchor (the
// stations' byte-range lock beside the lock file) is not held by this one.
bool AnchorFree(const std::string& folder) {
    return testing_support::anchor_free(folder + "/.anchor._ILLSIDE.KIT");
}

// A take whose look said nothing (the share stopped answering for this station) keeps its
// anchor past the take: another station cannot take the lock and file the same orders
// again until this station's next pass has finished the file as read. The lock file itself
// is let go as ever, so a register is not held up. One run of the program: its way out lets
// every anchor go.
TEST_F(FailedLookTest, TheAnchorIsKeptUntilTheNextPassFinishesTheFile) {
    write_transfer({Order("1"), Order("2")});
    const std::string ext = state().TransferExtension;
    run("", [&] {
        on_take = [&] { break_folder(); };
        EXPECT_EQ(take_in_run(), TakeOutcome::Taken);
        mend_folder();
        ASSERT_TRUE(kitchen::RememberedTransferFile().set);
        EXPECT_TRUE(common::DataLockAnchorKept(ext, ""));
        EXPECT_FALSE(AnchorFree(data().path()));
        EXPECT_EQ(common::HeldDataLockCount(), 0);  // the update lock itself is not held

        // A pass that fails to look again keeps it.
        h().clock().advance(10.0);
        break_folder();
        kitchen::ImportOrders();
        mend_folder();
        EXPECT_FALSE(AnchorFree(data().path()));

        // The pass that deletes the file lets it go.
        h().clock().advance(10.0);
        kitchen::ImportOrders();
        EXPECT_FALSE(file_present(transfer_path()));
        EXPECT_FALSE(common::DataLockAnchorKept(ext, ""));
        EXPECT_TRUE(AnchorFree(data().path()));
    });
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(trans_in_slots(2), (std::vector<std::string>{"", ""}));  // nothing filed twice
    EXPECT_FALSE(lock_left());
}

// A kept anchor goes when the file is found gone (nothing taken is left to take again), and
// on the way out of the program, as the locks do.
TEST_F(FailedLookTest, AKeptAnchorGoesWithTheFileAndOnTheWayOut) {
    write_transfer({Order("1")});
    run("", [&] {
        on_take = [&] { break_folder(); };
        take_in_run();
        mend_folder();
        ASSERT_FALSE(AnchorFree(data().path()));
        std::filesystem::remove(transfer_path());
        h().clock().advance(10.0);
        kitchen::ImportOrders();
        EXPECT_TRUE(AnchorFree(data().path()));
    });

    write_transfer({Order("2")});
    run("", [&] {
        on_take = [&] { break_folder(); };
        take_in_run();
        mend_folder();
        ASSERT_FALSE(AnchorFree(data().path()));
    });
    EXPECT_TRUE(AnchorFree(data().path()));
}

TEST_F(ImportTest, AnOrderWhoseLinesCannotBeWrittenGetsNoHeader) {
    // A store that ends before slot 1: its header record could still be written, the
    // order's lines after it cannot.
    write_file(store_path(), std::string(5000, ' '));
    write_transfer({Order("1")});
    const std::string before = read_file(transfer_path());
    {
        FileSizeLimit limit(size_t(kitchen::SlotHeaderRecord(1)) * 40);
        ASSERT_EQ(import(), 0);
    }
    EXPECT_NE(record(kitchen::SlotHeaderRecord(1))[0], '1');
    EXPECT_EQ(state().SlotStates[1], 0);
    EXPECT_EQ(read_file(transfer_path()), before);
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
