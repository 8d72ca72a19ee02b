// A power cut of the kitchen station, met the way users meet it: the station's program
// folder lies on a folder that keeps only what was synced (the dead share under a strict
// and under a mild durability), the station deletes an order on its order screen and then
// files a register's new order, and the power goes before each of its calls that make
// something durable, in turn. After the cut the station starts again (the settling of its
// journal, a pass). No order is lost or doubled, the deleted one never comes back once the
// screen went on past the delete, and nothing is left waiting.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "filed_orders.h"
#include "support/dead_share.h"
#include "support/fixtures.h"
#include "support/fixtures_transfer.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::DeadShare;
using testing_support::Durability;
using testing_support::TempFolder;
using testing_support::TransferOrder;

// Orders 101-104 in slots 1-4; the screen goes to slot 3 and deletes 103; a register then
// orders 105, which the next pass files into slot 4. UP after the delete does nothing: its
// index in the key log says the delete was done with.
constexpr char kScript[] = "{RIGHT}{RIGHT}{DEL}{UP}{WAIT 3}{ESC}";
constexpr size_t kKeyAfterDelete = 3;
constexpr long kDeleted = 103, kNew = 105;
const std::vector<long> kKept = {101, 102, 104};

TransferOrder Order(long trans) {
    const std::string t = std::to_string(trans);
    return {t, "GUEST " + t, "0001", {testing_support::transfer_item("SOUP", 1000, 1)}};
}

// A durability, and one of the calls after which more is durable: a cut before each of
// them, over the three calls ("fsync", "rename", "unlink"), gives every state a cut can
// leave. One test for each call keeps each test's time short on a busy machine.
struct Model {
    const char* name;
    Durability durability;
    const char* call;
};

class PowerCutDeadShare : public ::testing::TestWithParam<Model> {
protected:
    void SetUp() override {
        if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
        // The store with orders 101-104, made once by a station on an ordinary folder.
        TempFolder prog;
        testing_support::write_file(
            transfer(),
            testing_support::transfer_file_bytes({Order(101), Order(102), Order(103), Order(104)}));
        ASSERT_EQ(testing_support::run_process(
                      RESTART_WORKER, {prog.path(), data_.path(), "HILLSIDE"}, prog.path(), {}, 60),
                  0);
        store_ = testing_support::read_file(prog / "HILLSIDE.KT2");
        ASSERT_EQ(kitchen_process::FiledOrders(prog / "HILLSIDE.KT2"),
                  (std::vector<long>{101, 102, 103, 104}));
    }

    // A fresh station: the store in the program folder's backing, the register's order in
    // the data folder, no key logged yet.
    void LayOut() {
        for (const TempFolder* f : {&backing_, &data_})
            for (const auto& entry : fs::directory_iterator(f->path())) fs::remove_all(entry);
        testing_support::write_file(backing_ / "HILLSIDE.KT2", store_);
        testing_support::write_file(transfer(),
                                    testing_support::transfer_file_bytes({Order(kNew)}));
    }

    std::string transfer() const { return data_ / "HILLSIDE.KIT"; }
    std::string key_log() const { return data_ / "keys.log"; }
    bool DeleteDone() const {
        std::ifstream in(key_log());
        for (size_t index; in >> index;)
            if (index >= kKeyAfterDelete) return true;
        return false;
    }

    // What the station left after the cut and its start again.
    void Check(const std::string& where, bool delete_done) {
        const std::vector<long> filed = kitchen_process::FiledOrders(backing_ / "HILLSIDE.KT2");
        const std::vector<long> waiting = kitchen_process::OrdersLeftIn(transfer());
        auto times = [](const std::vector<long>& v, long n) {
            return std::count(v.begin(), v.end(), n);
        };
        for (long n : kKept) EXPECT_EQ(times(filed, n), 1) << where << ": order " << n;
        EXPECT_EQ(times(filed, kNew) + times(waiting, kNew), 1) << where << ": order " << kNew;
        EXPECT_LE(times(filed, kDeleted), delete_done ? 0 : 1) << where << ": deleted order";
        EXPECT_FALSE(fs::exists(backing_ / "HILLSIDE.KTJ")) << where;
        EXPECT_FALSE(fs::exists(data_ / "_ILLSIDE.KIT")) << where;
    }

    TempFolder backing_, data_;
    std::string store_;
};

TEST_P(PowerCutDeadShare, DeleteThenImportLosesNoOrderAndBringsNoDeletedOneBack) {
    const std::string call = GetParam().call;
    std::unique_ptr<DeadShare> share;
    bool delete_done = false;
    const int killed = testing_support::kill_before_each_call(
        [&](int n) {
            share.reset();
            LayOut();
            share = std::make_unique<DeadShare>(backing_.path(), GetParam().durability);
            if (!share->mounted()) return testing_support::KillOutcome{};
            const std::string prog = share->path();
            return testing_support::run_killed_before(
                call, n, DELETE_WORKER, {prog, data_.path(), "HILLSIDE", kScript, key_log()}, prog);
        },
        [&](int n) {
            const std::string where = call + " #" + std::to_string(n);
            delete_done = DeleteDone();
            share->power_cut();
            const std::string prog = share->path();
            ASSERT_EQ(testing_support::run_process(RESTART_WORKER, {prog, data_.path(), "HILLSIDE"},
                                                   prog, {}, 60),
                      0)
                << where;
            Check(where, delete_done);
        },
        60);
    if (share && !share->mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    ASSERT_GT(killed, 0) << call;
    // After the run that ended by itself the delete and the new order stand.
    share.reset();
    EXPECT_EQ(kitchen_process::FiledOrders(backing_ / "HILLSIDE.KT2"),
              (std::vector<long>{101, 102, 104, kNew}));
    RecordProperty("cuts", killed);
}

INSTANTIATE_TEST_SUITE_P(Models, PowerCutDeadShare,
                         ::testing::Values(Model{"StrictFsync", Durability::Strict, "fsync"},
                                           Model{"StrictRename", Durability::Strict, "rename"},
                                           Model{"StrictUnlink", Durability::Strict, "unlink"},
                                           Model{"MildFsync", Durability::Mild, "fsync"},
                                           Model{"MildRename", Durability::Mild, "rename"},
                                           Model{"MildUnlink", Durability::Mild, "unlink"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
