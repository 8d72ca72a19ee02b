// Finding and loading the stock index of the chosen store.
#include "receive/stock_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/shared.h"
#include "common/stocktable.h"
#include "console/console.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/program_test.h"

namespace {

namespace fs = std::filesystem;
using testing_support::file_present;
using testing_support::stock_item;
using testing_support::write_file;

// The store MYSTORE on drive G, a folder of its own; disk-error dialogs are noted.
class StockIndexTest : public testing_support::ProgramTest {
protected:
    // The fixture calls restart() in its constructor, so every test begins from the state
    // restart() sets up.
    StockIndexTest() { restart(); }
    void set_program() override {
        // Drive G is mapped onto the temporary folder, so "G:" plus the name MYSTORE puts the
        // index at dir/MYSTORE.IDX. Each disk-error dialog code is collected in dialogs instead of
        // being shown, so tests can assert that none came up.
        con::map_drive('G', dir.path());
        common::shared().DataDrive = "G:";
        common::shared().DataFileName = "MYSTORE";
        common::set_disk_error_handler([this](int code) { dialogs.push_back(code); });
    }
    // This is where the index lives when no data folder is set: the root of the data drive.
    std::string idx() const { return dir / "MYSTORE.IDX"; }
    // StockSlots is set before loading because it decides how long the loaded text is, as the
    // cases below show.
    std::string load(int slots) {
        common::stock().StockSlots = slots;
        std::string text;
        receive::LoadIndex(text);
        return text;
    }

    testing_support::TempFolder dir;
    std::vector<int> dialogs;
};

TEST_F(StockIndexTest, WithoutADataFolderTheIndexIsFoundOnTheDataDrive) {
    write_file(idx(), "ABC");
    std::string byte;
    // A successful open hands back a one-character buffer holding NUL, not the file's first byte.
    ASSERT_TRUE(receive::OpenIndexFile(byte));
    EXPECT_EQ(common::shared().ErrorFlag, 0);
    EXPECT_EQ(byte, std::string(1, '\0'));
    // Records are one byte long and counted from 1, so record 2 of "ABC" is "B".
    ASSERT_TRUE(con::get_record(receive::kIndexFile, 2));
    EXPECT_EQ(con::record_buffer(receive::kIndexFile), "B");
    // Opening must leave no error handler armed behind it.
    EXPECT_FALSE(con::handler_armed());
}

TEST_F(StockIndexTest, WithADataFolderTheIndexIsReadThereWithoutALock) {
    fs::create_directory(dir / "POS");
    write_file(dir / "POS/MYSTORE.IDX", "XYZ");
    con::map_drive('F', dir.path());
    common::shared().DataPath = "F:\\POS\\";
    // With DataPath set, the index comes from F:\POS\; three slots give its three bytes plus the
    // 20 trailing spaces.
    EXPECT_EQ(load(3), "XYZ" + std::string(20, ' '));
    // No file with the first letter of the name replaced by an underscore appears, and no copy
    // appears on drive G.
    EXPECT_FALSE(file_present(dir / "POS/_YSTORE.IDX"));
    EXPECT_FALSE(file_present(idx()));

    std::string byte;
    ASSERT_TRUE(receive::OpenIndexFile(byte));
    std::vector<int> errors;
    con::arm_handler([&](int code) { errors.push_back(code); });
    // The put fails and exactly one error reaches the armed handler, so the index was opened for
    // reading only.
    EXPECT_FALSE(con::put_record(receive::kIndexFile, 1));  // read-only
    EXPECT_EQ(errors.size(), 1u);
    con::disarm_handler();
}

TEST_F(StockIndexTest, AMissingIndexIsReportedSilentlyAndNotCreated) {
    std::string byte;
    // A missing index returns false and sets ErrorFlag to 1. It shows no dialog, leaves no file
    // open and creates nothing.
    EXPECT_FALSE(receive::OpenIndexFile(byte));
    EXPECT_EQ(common::shared().ErrorFlag, 1);
    EXPECT_EQ(byte, "");
    EXPECT_FALSE(con::file_is_open(receive::kIndexFile));
    EXPECT_TRUE(dialogs.empty());
    EXPECT_FALSE(con::handler_armed());
    EXPECT_FALSE(file_present(idx()));
}

TEST_F(StockIndexTest, TheIndexTextHoldsTheSlotsIndexBytesAndTwentySpaces) {
    struct Case {
        std::string file;
        int slots;
        std::string text;
    };
    // The text is the first slots bytes of the file, filled with NUL when the file is shorter,
    // then 20 spaces, for a length of slots + 20 clipped at zero. For example, -19 leaves 1 space
    // and -20 or below leaves nothing.
    const std::vector<Case> cases = {
        {"", 5000, std::string(5000, '\0') + std::string(20, ' ')},  // empty file
        {"ABCDEF", 4, "ABCD" + std::string(20, ' ')},                // bytes after N unread
        {"AB", 4, std::string("AB\0\0", 4) + std::string(20, ' ')},  // a short file
        {"ABCDEF", 0, std::string(20, ' ')},
        {"ABCDEF", -19, std::string(1, ' ')},
        {"ABCDEF", -20, ""},
        {"ABCDEF", -10000, ""},  // no stock table
    };
    for (const Case& c : cases) {
        write_file(idx(), c.file);
        EXPECT_EQ(load(c.slots), c.text) << c.slots;
        // Every load closes the index file again, whatever its outcome.
        EXPECT_FALSE(con::file_is_open(receive::kIndexFile));
    }
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(StockIndexTest, ALoadedIndexIsNotLoadedAgain) {
    write_file(idx(), "ABC");
    common::stock().StockSlots = -10000;
    std::string& text = common::stock().StockIndexText;
    receive::LoadIndex(text);
    // An empty result stays empty, so the next call tries again.
    EXPECT_EQ(text, "");  // nothing loaded: the next call tries again
    common::stock().StockSlots = 3;
    receive::LoadIndex(text);
    EXPECT_EQ(text, "ABC" + std::string(20, ' '));

    // A non-empty StockIndexText is kept as it is, even after the file on disk changes.
    fs::remove(idx());
    write_file(idx(), "XYZ");
    receive::LoadIndex(text);
    EXPECT_EQ(text, "ABC" + std::string(20, ' '));
}

TEST_F(StockIndexTest, LoadingHidesTheCursor) {
    write_file(idx(), "A");
    con::screen().cursor_visible(true);
    load(1);
    EXPECT_FALSE(con::screen().is_cursor_visible());
}

TEST_F(StockIndexTest, TheLoadedIndexFindsTheTablesItems) {
    testing_support::StockTableImage spec;
    spec.size_code = 12;  // 2000 slots
    spec.items = {stock_item(1, 42, "FIRST"), stock_item(1500, 298, "COLLIDES WITH 42"),
                  stock_item(2000, 4006001234567, "LAST SLOT")};
    testing_support::write_stock_table(dir.path(), "MYSTORE", spec);
    ASSERT_TRUE(common::OpenStockTable());
    std::string byte;
    ASSERT_TRUE(receive::OpenIndexFile(byte));
    // The open here only proves the index exists; it is closed before LoadIndex reads it.
    con::file_close(receive::kIndexFile);
    receive::LoadIndex(common::stock().StockIndexText);
    // 2020 is the 2000 slots of size code 12 plus the 20 trailing spaces.
    EXPECT_EQ(common::stock().StockIndexText.size(), 2020u);
    EXPECT_EQ(common::FindStockRecord(42), 1);
    EXPECT_EQ(common::FindStockRecord(298), 1500);
    EXPECT_EQ(common::FindStockRecord(4006001234567), 2000);
    // A stock number with no item gives 0.
    EXPECT_EQ(common::FindStockRecord(4006001234568), 0);
    EXPECT_TRUE(dialogs.empty());
}

}  // namespace
