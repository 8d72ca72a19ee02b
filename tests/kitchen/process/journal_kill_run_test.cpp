// Crashes of the import pass and of print-only mode, met the way users meet them: the
// station is killed just before its nth call of each call that changes files, for every n
// of one run, and started again (the settling at start-up, then a pass). Every order is
// then in the store exactly once (print-only: printed at least once, and only the one in
// flight twice), and nothing is left waiting: no transfer file, no journal, no lock. But for
// a kill between the creation of the lock and the first journal: the restart takes that lock
// over, and a transfer file it can neither take aside nor delete then waits, named in the
// journal, for the next start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/datafile.h"
#include "filed_orders.h"
#include "kitchen/order_journal.h"
#include "support/fixtures.h"
#include "support/fixtures_transfer.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::TransferOrder;

const std::vector<std::string> kOrders = {"1", "2", "3"};
const std::string kMore = "4";  // a register's order after a fail run's restart

// A station's program folder and the data folder it takes its orders from.
class Station {
public:
    // A fresh start: both folders empty, then the waiting orders (the second has two
    // items; an order for the other kitchen among them is dropped).
    void LayOut() {
        for (const TempFolder* f : {&data_, &prog_})
            for (const auto& entry : fs::directory_iterator(f->path())) fs::remove_all(entry);
        std::vector<TransferOrder> orders;
        for (const auto& trans : kOrders) {
            TransferOrder o{trans, "GUEST " + trans, "0001", {}};
            o.items.push_back(testing_support::transfer_item("SOUP", 1000, 1));
            if (trans == "2") o.items.push_back(testing_support::transfer_item("TEA", 2000, 3));
            orders.push_back(o);
            if (trans == "2")
                orders.push_back(
                    {"9", "ELSEWHERE", "0002", {testing_support::transfer_item("BAR", 1000, 7)}});
        }
        testing_support::write_file(transfer(), testing_support::transfer_file_bytes(orders));
        if (undeletable) GiveAway();
    }

    // Kills a fresh start before each `call` in turn; after each, starts the station again
    // and hands what it left to `check` (with the call and n, for the messages). The number
    // of runs killed, -1 when a run failed.
    int KillBeforeEach(const std::string& call,
                       const std::function<void(const std::string& where)>& check) {
        return testing_support::kill_before_each_call(
            [&](int n) {
                LayOut();
                return testing_support::run_killed_before(call, n, RESTART_WORKER, Args(),
                                                          prog_.path(), Env(), 60, {data_.path()});
            },
            [&](int n) {
                const std::string where = call + " #" + std::to_string(n);
                lock_before_journal_ = LockLeft() && !fs::exists(journal());
                ASSERT_EQ(
                    testing_support::run_process(RESTART_WORKER, Args(), prog_.path(), Env(), 60),
                    0)
                    << where;
                check(where);
            },
            300);
    }

    // Whether the killed run left its lock file but no journal yet (killed between the
    // creation of the lock and the first journal): nothing says the lock was the station's,
    // so the restart waits it out and takes it over, as it would a dead register's.
    bool LockLeftBeforeJournal() const { return lock_before_journal_; }
    bool JournalLeft() const { return fs::exists(journal()); }
    // The station starts once more; false when that run failed.
    bool StartAgain() {
        return testing_support::run_process(RESTART_WORKER, Args(), prog_.path(), Env(), 60) == 0;
    }
    // A lock file as a station killed before its first journal leaves it (or a dead
    // register): nothing says whose it is.
    void LeaveLock() const {
        testing_support::write_file(data_ / "_ILLSIDE.KIT", common::kLockContent);
    }
    // What the journal says the station owes the transfer file (nothing without a journal).
    kitchen::OwedTransfer JournalOwes() const {
        if (!JournalLeft()) return {};
        const auto j = kitchen::DecodeOrderJournal(testing_support::read_file(journal()));
        return j ? j->owed : kitchen::OwedTransfer{};
    }
    long long TransferSize() const { return (long long)fs::file_size(transfer()); }
    // Whether the transfer file still holds orders.
    bool OrdersInTransferFile() const { return !kitchen_process::OrdersLeftIn(transfer()).empty(); }

    // The same with the nth call of `failed.call` failing once instead (the station goes
    // on), from a station whose order store is made already: a failed creation of the store
    // brings the error box, which waits for its answer (the store's own fail run answers
    // it). The number of runs in which a call failed, -1 when a run broke.
    int FailEach(const testing_support::FailedCall& failed,
                 const std::function<void(const std::string& where)>& check) {
        const std::string store = MadeStore();
        return testing_support::fail_each_call(
            [&](int n) {
                LayOut();
                testing_support::write_file(prog_ / "HILLSIDE.KT2", store);
                // A whole run takes well under a second: one that is still going after 15 s
                // hangs, and breaks the sweep.
                // The creates and closes picked out are those on both folders, but the order
                // store's (its failed open is the store's creation, which waits in the box).
                const std::vector<std::string> picked =
                    testing_support::picked_call(failed.call)
                        ? std::vector<std::string>{prog_.path(), data_.path(),
                                                   "!" + (prog_ / "HILLSIDE.KT2")}
                        : std::vector<std::string>{};
                return testing_support::run_failing_once(failed, n, RESTART_WORKER, Args(),
                                                         prog_.path(), Env(), 15, picked);
            },
            [&](int n) {
                const std::string where =
                    failed.call + " " + failed.error + " #" + std::to_string(n);
                ASSERT_EQ(
                    testing_support::run_process(RESTART_WORKER, Args(), prog_.path(), Env(), 60),
                    0)
                    << where;
                check(where);
            },
            300);
    }

    // The store a first start makes, with nothing to file.
    std::string MadeStore() {
        LayOut();
        fs::remove(transfer());
        if (testing_support::run_process(RESTART_WORKER, Args(), prog_.path(), Env(), 60) != 0)
            return "";
        return testing_support::read_file(prog_ / "HILLSIDE.KT2");
    }

    // A lock file whose delete failed stays until the next pass that has orders to file
    // takes it over (after its 5 s, as a register's): a register orders once more and the
    // station runs again. False when that run failed.
    bool OrderOnceMoreAndRunAgain() {
        const TransferOrder more{
            kMore, "GUEST " + kMore, "0001", {testing_support::transfer_item("SOUP", 1000, 1)}};
        testing_support::write_file(transfer(), testing_support::transfer_file_bytes({more}));
        return testing_support::run_process(RESTART_WORKER, Args(), prog_.path(), Env(), 60) == 0;
    }
    bool LockLeft() const { return fs::exists(data_ / "_ILLSIDE.KIT"); }

    // Transaction numbers of the orders filed in the store, slot by slot.
    std::vector<std::string> Filed() const {
        std::vector<std::string> out;
        for (long trans : kitchen_process::FiledOrders(prog_ / "HILLSIDE.KT2"))
            out.push_back(std::to_string(trans));
        return out;
    }
    // Transaction numbers printed, in the order printed.
    std::vector<std::string> Printed() const {
        std::vector<std::string> out;
        std::ifstream in(log());
        for (std::string line; std::getline(in, line);) {
            line.erase(line.find_last_not_of(' ') + 1);
            out.push_back(line);
        }
        return out;
    }

    // The data folder and the transfer file belong to another user, and the folder is
    // sticky: the station may add its lock there and write the file, but not delete it.
    // False when the files cannot be given away.
    bool GiveAway() const {
        constexpr uid_t kOther = 65534;
        if (chown(data_.path().c_str(), kOther, kOther) != 0 ||
            chown(transfer().c_str(), kOther, kOther) != 0)
            return false;
        chmod(transfer().c_str(), 0666);
        chmod(data_.path().c_str(), 01777);
        return true;
    }

    void ExpectNothingLeft(const std::string& where) const {
        // A file that cannot be deleted is left cut to its record 1, which holds no order.
        if (undeletable) {
            EXPECT_TRUE(kitchen_process::OrdersLeftIn(transfer()).empty()) << where;
        } else {
            EXPECT_FALSE(fs::exists(transfer())) << where;
        }
        EXPECT_FALSE(fs::exists(prog_ / "HILLSIDE.KTJ")) << where;
        EXPECT_FALSE(fs::exists(data_ / "_ILLSIDE.KIT")) << where;
    }

    bool print_only = false;
    bool undeletable = false;  // the station runs with ordinary file rights (GiveAway)

private:
    std::string transfer() const { return data_ / "HILLSIDE.KIT"; }
    std::string log() const { return prog_ / "printed.log"; }
    std::string journal() const { return prog_ / "HILLSIDE.KTJ"; }
    std::vector<std::string> Args() const {
        std::vector<std::string> args{prog_.path(), data_.path(), "HILLSIDE"};
        if (print_only) args.push_back(log());
        return args;
    }

    std::vector<std::string> Env() const {
        return undeletable ? std::vector<std::string>{"ORDINARY_RIGHTS=1"}
                           : std::vector<std::string>{};
    }

    TempFolder data_, prog_;
    bool lock_before_journal_ = false;
};

// Print-only: every order printed, none more than twice and only one of them twice (the one
// in flight); nothing filed, nothing left waiting.
void ExpectPrintedOnceOrInFlightTwice(const Station& station, const std::string& where,
                                      const std::vector<std::string>& orders = kOrders) {
    std::map<std::string, int> times;
    for (const auto& trans : station.Printed()) ++times[trans];
    int twice = 0;
    for (const auto& trans : orders) {
        EXPECT_GE(times[trans], 1) << where << ": order " << trans;
        EXPECT_LE(times[trans], 2) << where << ": order " << trans;
        twice += times[trans] == 2 ? 1 : 0;
    }
    EXPECT_LE(twice, 1) << where;
    EXPECT_EQ(times.size(), orders.size()) << where;
    EXPECT_TRUE(station.Filed().empty()) << where;
    station.ExpectNothingLeft(where);
}

class ImportPassKillRun : public ::testing::TestWithParam<std::string> {};

TEST_P(ImportPassKillRun, EveryOrderIsFiledOnceAfterARestart) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    Station station;
    const int killed = station.KillBeforeEach(GetParam(), [&](const std::string& where) {
        EXPECT_EQ(station.Filed(), kOrders) << where;
        station.ExpectNothingLeft(where);
    });
    EXPECT_NE(killed, -1) << "a run failed or did not end";
}

class UndeletableFileKillRun : public ::testing::TestWithParam<std::string> {};

TEST_P(UndeletableFileKillRun, EveryOrderIsFiledOnceAndTheFileIsCut) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    Station station;
    station.LayOut();
    if (!station.GiveAway()) GTEST_SKIP() << "files cannot be given to another user";
    station.undeletable = true;
    const int killed = station.KillBeforeEach(GetParam(), [&](const std::string& where) {
        EXPECT_EQ(station.Filed(), kOrders) << where;
        if (station.LockLeftBeforeJournal()) {
            // Under a lock taken over, a file taken by its name is left as read (a register
            // may still write into it): its orders are filed once and the journal names it,
            // and the next start cuts it under a lock of its own.
            EXPECT_TRUE(station.OrdersInTransferFile()) << where;
            EXPECT_TRUE(station.JournalLeft()) << where;
            ASSERT_TRUE(station.StartAgain()) << where;
            EXPECT_EQ(station.Filed(), kOrders) << where << ", started again";
        }
        station.ExpectNothingLeft(where);
    });
    EXPECT_NE(killed, -1) << "a run failed or did not end";
    if (GetParam() == "ftruncate") {
        EXPECT_GT(killed, 0) << "the file was never cut";
    }
}

// The crash between the creation of the lock and the first journal, without a kill: a
// station that finds a lock file it cannot know as its own waits it out and takes it over.
// Under that lock the file it could neither take aside nor delete is filed once and left as
// read, named in the journal; the next start finishes it under a lock of its own.
TEST(UndeletableFileUnderATakenOverLock, IsFiledOnceAndHandedWholeToTheNextStart) {
    Station station;
    station.LayOut();
    if (!station.GiveAway()) GTEST_SKIP() << "files cannot be given to another user";
    station.undeletable = true;
    station.LeaveLock();
    const long long size = station.TransferSize();
    ASSERT_TRUE(station.StartAgain());
    EXPECT_EQ(station.Filed(), kOrders);
    EXPECT_EQ(station.TransferSize(), size);
    const kitchen::OwedTransfer owed = station.JournalOwes();
    EXPECT_EQ(owed.what, kitchen::Owed::ByName);
    EXPECT_EQ(owed.length, size);
    EXPECT_EQ(owed.untaken_from, size);
    EXPECT_FALSE(station.LockLeft());
    ASSERT_TRUE(station.StartAgain());
    EXPECT_EQ(station.Filed(), kOrders);
    station.ExpectNothingLeft("started again");
}

class PrintOnlyKillRun : public ::testing::TestWithParam<std::string> {};

TEST_P(PrintOnlyKillRun, EveryOrderIsPrintedAndOnlyTheOneInFlightTwice) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    Station station;
    station.print_only = true;
    const int killed = station.KillBeforeEach(GetParam(), [&](const std::string& where) {
        ExpectPrintedOnceOrInFlightTwice(station, where);
    });
    EXPECT_NE(killed, -1) << "a run failed or did not end";
}

// Each file-changing call of a pass fails once in turn, the station goes on and starts
// again: every order is filed once, or printed and only the one in flight twice. Where the
// failed call was the delete of the lock file, the lock stays until the next pass with
// orders to file takes it over, and that pass files the new order once.
class ImportPassFailRun : public ::testing::TestWithParam<testing_support::FailedCall> {
protected:
    // Runs `check(where, orders)` on what the restart left; when it left the lock file of
    // a failed delete, a register orders once more, the station runs again and `check`
    // looks at the orders with the new one.
    static void CheckAfterTakeOver(
        Station& station, const std::string& where,
        const std::function<void(const std::string&, const std::vector<std::string>&)>& check) {
        if (GetParam().call == "unlink" && station.LockLeft()) {
            ASSERT_TRUE(station.OrderOnceMoreAndRunAgain()) << where;
            std::vector<std::string> orders = kOrders;
            orders.push_back(kMore);
            check(where + ", after the lock's take-over", orders);
            return;
        }
        check(where, kOrders);
    }
};

TEST_P(ImportPassFailRun, EveryOrderIsFiledOnceAfterAFailedCall) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    Station station;
    const int failed = station.FailEach(GetParam(), [&](const std::string& where) {
        CheckAfterTakeOver(station, where, [&](const auto& at, const auto& orders) {
            EXPECT_EQ(station.Filed(), orders) << at;
            station.ExpectNothingLeft(at);
        });
    });
    EXPECT_NE(failed, -1) << "a run broke or did not end";
}

TEST_P(ImportPassFailRun, PrintOnlyPrintsEveryOrderAfterAFailedCall) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    Station station;
    station.print_only = true;
    const int failed = station.FailEach(GetParam(), [&](const std::string& where) {
        CheckAfterTakeOver(station, where, [&](const auto& at, const auto& orders) {
            ExpectPrintedOnceOrInFlightTwice(station, at, orders);
        });
    });
    EXPECT_NE(failed, -1) << "a run broke or did not end";
}

INSTANTIATE_TEST_SUITE_P(Calls, ImportPassFailRun,
                         ::testing::ValuesIn(testing_support::kFailedFileWrites),
                         [](const auto& info) { return info.param.call + "_" + info.param.error; });
INSTANTIATE_TEST_SUITE_P(Calls, ImportPassKillRun,
                         ::testing::ValuesIn(testing_support::kFileWriteCalls),
                         [](const auto& info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(Calls, UndeletableFileKillRun,
                         ::testing::ValuesIn(testing_support::kFileWriteCalls),
                         [](const auto& info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(Calls, PrintOnlyKillRun,
                         ::testing::ValuesIn(testing_support::kFileWriteCalls),
                         [](const auto& info) { return info.param; });

}  // namespace
