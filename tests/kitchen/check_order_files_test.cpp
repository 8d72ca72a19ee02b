// The start-up check of the order files: the old store layout converted, the warning
// about an oversized transfer file.
#include <gtest/gtest.h>

#include <filesystem>

#include "kitchen/check_order_files.h"
#include "kitchen/order_store.h"
#include "kitchen_fixture.h"
#include "support/fixtures_order_store.h"

namespace {

using testing_support::file_present;
using testing_support::marked_store_record;
using testing_support::read_file;
using testing_support::write_file;

class CheckOrderFilesTest : public kitchen_test::KitchenTest {
protected:
    // Runs kitchen::CheckOrderFiles with the scripted `keys` and returns what run returns; these
    // tests expect 0.
    int check(const std::string& keys = "") {
        return run(keys, [] { kitchen::CheckOrderFiles(); });
    }
    // Record `r` counts from 1 and is 40 bytes long, so record 66 starts at byte 2600.
    static std::string record_of(const std::string& all, long r) {
        return all.substr(size_t(r - 1) * 40, 40);
    }
};

// Stores of exactly 400000 or 500000 bytes stay byte for byte the same. Sizes strictly between
// them become 32800 records of 40 bytes, with each old block of 65 records moved to the start of a
// 205-record block.
TEST_F(CheckOrderFilesTest, OnlyStoresOfTheOldLayoutAreConverted) {
    for (long bytes : {400000L, 500000L}) {
        const std::string store = testing_support::old_layout_store_bytes(bytes);
        write_file(store_path(), store);
        ASSERT_EQ(check(), 0);
        EXPECT_EQ(read_file(store_path()), store) << bytes;
    }
    for (long bytes : {400001L, 499999L}) {
        write_file(store_path(), testing_support::old_layout_store_bytes(bytes));
        // The leftover file is longer than a converted store. The exact size check below shows
        // that none of it carries over, and the file is gone afterwards.
        write_file(prog() / "HILLSIDE.KTB", std::string(2000000, 'x'));  // stale and longer
        ASSERT_EQ(check(), 0);
        const std::string converted = read_file(store_path());
        ASSERT_EQ(converted.size(), 32800u * 40) << bytes;
        // Old block k (records 65(k-1)+1 .. 65k) at records 205(k-1)+1 .. 205(k-1)+65.
        EXPECT_EQ(record_of(converted, 1), marked_store_record(1));
        EXPECT_EQ(record_of(converted, 65), marked_store_record(65));
        EXPECT_EQ(record_of(converted, 66), std::string(40, ' '));
        EXPECT_EQ(record_of(converted, 206), marked_store_record(66));
        // Both sides name record 50 of block 154: new record 31415 holds old record 9995.
        EXPECT_EQ(record_of(converted, 205 * 153 + 50), marked_store_record(65 * 153 + 50));
        // Records past the old file's end are copied as zero bytes.
        if (bytes == 400001) {
            // 400001 bytes hold 10000 whole records. New record 32660 maps to old record 10400,
            // which is past that end.
            EXPECT_EQ(record_of(converted, 205 * 159 + 65), std::string(40, '\0'));
        }
        EXPECT_FALSE(file_present(prog() / "HILLSIDE.KTB"));
    }
}

// A folder in the new file's place makes the conversion fail. The store is left as it was, and no
// handler stays armed.
TEST_F(CheckOrderFilesTest, AFailedConversionKeepsTheOldStore) {
    const std::string store = testing_support::old_layout_store_bytes(400001);
    write_file(store_path(), store);
    std::filesystem::create_directory(prog() / "HILLSIDE.KTB");  // the new file cannot be made
    ASSERT_EQ(check(), 0);
    EXPECT_EQ(read_file(store_path()), store);
    EXPECT_FALSE(con::handler_armed());
}

// 69999 bytes is the largest size that shows no warning; 70000 bytes warns.
TEST_F(CheckOrderFilesTest, NoWarningUpTo69999Bytes) {
    write_file(transfer_path(), std::string(69999, ' '));
    ASSERT_EQ(check(), 0);  // no key asked for
    EXPECT_FALSE(h().shows("WARNING!!!"));
}

TEST_F(CheckOrderFilesTest, TheWarningWaitsForEnterOrDelete) {
    write_file(transfer_path(), std::string(70000, ' '));
    // ESC and x do not leave the warning; only ENTER does. SNAP is no key, so three keys were
    // given.
    ASSERT_EQ(check("{ESC}x{SNAP}{ENTER}"), 0);
    ASSERT_FALSE(h().snapshots().empty());
    EXPECT_EQ(h().row_bytes(7).substr(33, 10), "WARNING!!!");
    EXPECT_EQ(h().row_bytes(20).substr(15, 47), "[DELETE] = Kill files        [ENTER] = Continue");
    EXPECT_NE(h().screen().find("VARNOSK.EXE"), std::string::npos);
    EXPECT_EQ(h().fg(7, 34), 15);
    EXPECT_EQ(h().bg(7, 34), 4);
    EXPECT_TRUE(file_present(transfer_path()));
    EXPECT_EQ(h().keys_given(), 3u);
}

// After DEL, neither the transfer file nor the lock file _ILLSIDE.KIT is left.
TEST_F(CheckOrderFilesTest, DeleteRemovesTheFileUnderTheLock) {
    write_file(transfer_path(), std::string(70000, ' '));
    ASSERT_EQ(check("{DEL}"), 0);
    EXPECT_FALSE(file_present(transfer_path()));
    EXPECT_FALSE(file_present(data() / "_ILLSIDE.KIT"));
}

// With TransferExtension set to ".KT1", an oversized file at transfer_path(1) asks for no key. DEL
// removes the one at transfer_path(2) alone.
TEST_F(CheckOrderFilesTest, KitchenTwoLooksAtItsOwnFile) {
    kitchen::state().TransferExtension = ".KT1";
    write_file(transfer_path(1), std::string(70000, ' '));
    ASSERT_EQ(check(), 0);
    write_file(transfer_path(2), std::string(70000, ' '));
    ASSERT_EQ(check("{DEL}"), 0);
    EXPECT_FALSE(file_present(transfer_path(2)));
    EXPECT_TRUE(file_present(transfer_path(1)));
}

// With ColorMode 0 the frame (character 201) is still drawn, but the background is 0 where colour
// mode uses 4.
TEST_F(CheckOrderFilesTest, BlackAndWhiteHasTheFrameOnly) {
    common::shared().ColorMode = 0;
    write_file(transfer_path(), std::string(70000, ' '));
    ASSERT_EQ(check("{ENTER}"), 0);
    EXPECT_EQ(h().ch(6, 6), 201);
    EXPECT_EQ(h().bg(7, 34), 0);
    EXPECT_EQ(h().fg(7, 34), 15);  // MonoForeground
}

}  // namespace
