// The order store at start-up: built when short, used as it is otherwise, SlotStates
// loaded from the headers, and held for this station.
#include <gtest/gtest.h>

#include "console/files.h"
#include "import_fixture.h"
#include "kitchen/order_store_setup.h"
#include "support/fixtures_order_store.h"

namespace {

using kitchen::state;
using testing_support::read_file;
using testing_support::write_file;

using StoreSetupTest = kitchen_test::KitchenTest;

// A store file shorter than 5000 bytes is rebuilt at full size. With 1 or 4999 bytes written, the
// open replaces it, and the built file starts with a record of 40 spaces and holds a created
// header image at byte offset 205 * 40.
TEST_F(StoreSetupTest, AShortStoreIsBuiltAgainAndALongerOneKept) {
    for (long bytes : {1L, 4999L}) {
        write_file(store_path(), testing_support::damaged_store_bytes(bytes));
        ASSERT_EQ(run("", [] { kitchen::OpenOrderStore(); }), 0);
        const std::string built = read_file(store_path());
        EXPECT_EQ(built.size(), 1326640u) << bytes;
        EXPECT_EQ(built.substr(0, 40), std::string(40, ' ')) << bytes;
        EXPECT_EQ(built.substr(205 * 40, 40), kitchen::CreatedHeaderRecord()) << bytes;
    }
    // Exactly 5000 bytes is long enough to keep, so the damaged bytes survive the open unchanged
    // and nothing is appended to them.
    const std::string kept = testing_support::damaged_store_bytes(5000);
    write_file(store_path(), kept);
    ASSERT_EQ(run("", [] { kitchen::OpenOrderStore(); }), 0);
    EXPECT_EQ(read_file(store_path()), kept);
    // None of the 160 slot headers lies within the kept 5000 bytes, so each slot's state loads as
    // 0 rather than from a header.
    for (int s = 1; s <= 160; ++s) EXPECT_EQ(state().SlotStates[size_t(s)], 0);  // past the end
}

// Whether another open of the store finds it held (as a second station would).
bool HeldByAnother() {
    // File number 20 is a second open of the store beside the program's own. A one-byte lock
    // attempt at offset 0x7FFFFFFF reports Busy only while another open holds that byte, and the
    // file is closed before returning so the probe leaves no hold of its own.
    con::file_open(20, "HILLSIDE.KT2", con::OpenMode::Random, 40);
    const bool busy = con::file_try_lock(20, 0x7FFFFFFF, 1) == con::ByteLock::Busy;
    con::file_close(20);
    return busy;
}

// HoldOrderStore runs before the store exists, and OpenOrderStore then builds it. The hold must
// still cover the rebuilt full-size file, so a second open finds the lock byte busy.
TEST_F(StoreSetupTest, AStoreBuiltAtTheStartIsHeldAsTheNewFile) {
    bool held = false;
    ASSERT_EQ(run("",
                  [&] {
                      kitchen::HoldOrderStore();  // as the start does: the empty file it made
                      kitchen::OpenOrderStore();
                      held = HeldByAnother();
                  }),
              0);
    EXPECT_TRUE(held);
    EXPECT_EQ(read_file(store_path()).size(), 1326640u);
}

// The test's own open takes the lock byte before OpenOrderStore runs on a 5000-byte store that is
// kept. The open ends with status 0 and asks for a restart instead of going on with a store held
// elsewhere.
TEST_F(StoreSetupTest, AStoreThatAnotherStationHoldsOnceItIsOpenedStartsTheProgramAgain) {
    write_file(store_path(), testing_support::damaged_store_bytes(5000));
    const int status = run("", [&] {
        con::file_open(20, "HILLSIDE.KT2", con::OpenMode::Random, 40);
        con::file_try_lock(20, 0x7FFFFFFF, 1);
        kitchen::OpenOrderStore();
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(h().exit_info().restart);  // the start then says that the store is in use
}

TEST_F(StoreSetupTest, SlotStatesComeFromTheStateDigits) {
    // A store of exactly kStoreRecords blank records is long enough to be kept, so the headers
    // written below are read as they stand.
    std::string store(size_t(kitchen::kStoreRecords) * 40, ' ');
    auto header = [&](int s, std::string bytes) {
        bytes.resize(40, ' ');
        // SlotHeaderRecord numbers records from 1, hence the - 1 to reach the byte offset of a
        // 40-byte record.
        store.replace(size_t(kitchen::SlotHeaderRecord(s) - 1) * 40, 40, bytes);
    };
    header(1, "1\x01\x01");
    header(2, "2" + std::string(1, char(50)) + " ");  // view bytes that look like digits
    header(3, " ");
    header(4, std::string(3, '\0'));
    header(160, "1");
    write_file(store_path(), store);
    // Only the first byte of each header decides the state. '1' and '2' give 1 and 2 whatever the
    // view bytes hold, while a space or a zero byte gives 0. Index 0 is no slot and stays 0.
    ASSERT_EQ(run("", [] { kitchen::OpenOrderStore(); }), 0);
    const auto& st = state().SlotStates;
    EXPECT_EQ(st[1], 1);
    EXPECT_EQ(st[2], 2);
    EXPECT_EQ(st[3], 0);
    EXPECT_EQ(st[4], 0);
    EXPECT_EQ(st[160], 1);
    EXPECT_EQ(st[0], 0);
}

// HoldOrderStore reports false while another open holds the lock byte and succeeds once that open
// is closed. It also succeeds on a second call by the same station, and a later second open still
// finds the byte busy, so the repeat call did not drop the hold.
TEST_F(StoreSetupTest, TheStoreIsHeldForThisStationAlone) {
    bool first = false, again = false, taken = true, back = false;
    ASSERT_EQ(run("",
                  [&] {
                      // Another open of the store holds it, as a second station would.
                      con::file_open(20, "HILLSIDE.KT2", con::OpenMode::Random, 40);
                      con::file_try_lock(20, 0x7FFFFFFF, 1);
                      taken = kitchen::HoldOrderStore();
                      con::file_close(20);
                      first = kitchen::HoldOrderStore();
                      again = kitchen::HoldOrderStore();
                      con::file_open(20, "HILLSIDE.KT2", con::OpenMode::Random, 40);
                      back = con::file_try_lock(20, 0x7FFFFFFF, 1) == con::ByteLock::Busy;
                      con::file_close(20);
                  }),
              0);
    EXPECT_FALSE(taken);
    EXPECT_TRUE(first);
    EXPECT_TRUE(again);
    EXPECT_TRUE(back);
}

// Changing DataFileName moves the hold to the file of the new name. After ANNEX.KTB is renamed
// over ANNEX.KT2, another call holds the replacing file, as the busy probes on ANNEX.KT2 show.
TEST_F(StoreSetupTest, ANewNameOrANewFileIsHeldAnew) {
    bool other_name_busy = false, replaced_busy = false;
    ASSERT_EQ(run("",
                  [&] {
                      kitchen::HoldOrderStore();
                      common::shared().DataFileName = "ANNEX";
                      kitchen::HoldOrderStore();
                      con::file_open(20, "ANNEX.KT2", con::OpenMode::Random, 40);
                      other_name_busy =
                          con::file_try_lock(20, 0x7FFFFFFF, 1) == con::ByteLock::Busy;
                      con::file_close(20);
                      // The store replaced by another file (a conversion): that one is held.
                      write_file(prog() / "ANNEX.KTB", "new");
                      con::file_rename_over("ANNEX.KTB", "ANNEX.KT2");
                      kitchen::HoldOrderStore();
                      con::file_open(20, "ANNEX.KT2", con::OpenMode::Random, 40);
                      replaced_busy = con::file_try_lock(20, 0x7FFFFFFF, 1) == con::ByteLock::Busy;
                      con::file_close(20);
                  }),
              0);
    EXPECT_TRUE(other_name_busy);
    EXPECT_TRUE(replaced_busy);
}

// The hold lives in program state. After reset_program_state, a fresh run can take the lock byte
// itself, so the earlier run's hold is gone.
TEST_F(StoreSetupTest, TheProgramResetReleasesTheHold) {
    ASSERT_EQ(run("", [] { kitchen::HoldOrderStore(); }), 0);
    con::reset_program_state();
    bool held = false;
    ASSERT_EQ(run("",
                  [&] {
                      con::file_open(20, "HILLSIDE.KT2", con::OpenMode::Random, 40);
                      held = con::file_try_lock(20, 0x7FFFFFFF, 1) == con::ByteLock::Granted;
                      con::file_close(20);
                  }),
              0);
    EXPECT_TRUE(held);
}

}  // namespace
