// The shared routines' state is program state: one reset puts all of it back.
#include <gtest/gtest.h>

#include <string>

#include "common/datafile.h"
#include "common/profile.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "common/textblock.h"
#include "console/console.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace {

class CommonStateReset : public ::testing::Test {
protected:
    // Every module of the shared routines away from its start, a data file open under its
    // update lock.
    void dirty_program_state() {
        common::Shared& sh = common::shared();
        sh.ColorMode = 0;
        sh.KeyCode = 27;
        sh.DataFileName = "MYSTORE";
        sh.DataPath = dir.data_path();
        common::profile().keys.space_as_32 = true;
        common::profile().calculator.strip_row = 24;
        common::stock().StockSlots = 5000;
        common::stock().StockIndexText = "XYZ";
        common::stock_options().BoundFields = 19;
        common::text_load("@HELLO\nA, B\n");
        common::set_disk_error_handler([this](int) { ++dialogs; });
        ASSERT_TRUE(common::OpenDataFile(1, 792, 4, ".RCV", ""));
        ASSERT_TRUE(testing_support::file_present(dir / "_YSTORE.RCV"));
    }

    testing_support::Harness h;
    testing_support::TempFolder dir;
    int dialogs = 0;
};

TEST_F(CommonStateReset, ProgramStateGoesBackToTheStart) {
    dirty_program_state();
    con::reset_program_state();

    const common::Shared& sh = common::shared();
    EXPECT_EQ(sh.ColorMode, 1);
    EXPECT_EQ(sh.KeyCode, 0);
    EXPECT_EQ(sh.DataFileName, "");
    EXPECT_EQ(sh.DataPath, "");
    EXPECT_FALSE(common::profile().keys.space_as_32);
    EXPECT_EQ(common::profile().calculator.strip_row, 23);
    EXPECT_EQ(common::stock().StockSlots, 0);
    EXPECT_EQ(common::stock().StockIndexText, "");
    EXPECT_EQ(common::stock_options().BoundFields, 13);
    EXPECT_FALSE(common::text_has("HELLO"));
    // The lock is released and the file closed.
    EXPECT_FALSE(con::file_is_open(1));
    EXPECT_EQ(common::HeldDataLockCount(), 0);
    EXPECT_FALSE(testing_support::file_present(dir / "_YSTORE.RCV"));
    // The program's disk-error handler is gone: its place is taken by the silent handler.
    common::arm_disk_error_handler();
    con::raise_error(con::err::FileNotFound);
    common::disarm_handlers();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(common::shared().ErrorFlag, 1);
}

TEST_F(CommonStateReset, RestartReleasesTheLockAndKeepsThePendingKeys) {
    dirty_program_state();
    con::keyboard().push("x");
    con::reset_for_restart();

    EXPECT_EQ(common::shared().DataFileName, "");
    EXPECT_EQ(common::HeldDataLockCount(), 0);
    EXPECT_FALSE(testing_support::file_present(dir / "_YSTORE.RCV"));
    EXPECT_EQ(con::keyboard().pending(), 1u);
}

}  // namespace
