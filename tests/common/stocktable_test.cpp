// The stock table: its opener, the fields of a record, the index byte and the search.
#include "common/stocktable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/datafile.h"
#include "common/shared.h"
#include "console/console.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace {

using testing_support::stock_item;
using testing_support::StockItem;
using testing_support::StockTableImage;

TEST(StockHash, IsTheLastEightCharactersOfTheNumberTextModulo256) {
    const std::vector<std::pair<double, int>> cases = {
        {42, 42},
        {1000, 232},
        {256, 0},
        {12.5, 12},  // " 12.5" read as 12.5, rounded half to even
        {13.5, 14},
        {0.5, 0},  // " .5"
        {123456789012, 56789012 % 256},
        {99999999999999, 99999999 % 256},
        {12345678.5, 345678 % 256},  // "345678.5"
        {1e20, 0},                   // " 1D+20"
    };
    for (const auto& [number, byte] : cases) EXPECT_EQ(common::StockHash(number), byte) << number;
}

TEST(MaskDecimalPoint, TurnsEveryPointIntoADigitWhenPricesAreWholeUnits) {
    testing_support::FreshState fresh;
    struct Case {
        int factor;
        std::string before, after;
    };
    const std::vector<Case> cases = {
        {100, "####.##", "#######"},
        {100, "#.##.#", "######"},
        {100, "####", "####"},
        {1, "####.##", "####.##"},
    };
    for (const Case& c : cases) {
        common::stock().PriceFactor = c.factor;
        std::string picture = c.before;
        common::MaskDecimalPoint(picture);
        EXPECT_EQ(picture, c.after) << c.factor << " " << c.before;
    }
}

class StockTableTest : public ::testing::Test {
protected:
    StockTableTest() {
        con::map_drive('G', dir.path());
        common::shared().DataDrive = "G:";
        common::shared().DataFileName = "MYSTORE";
        common::set_disk_error_handler([this](int code) { dialogs.push_back(code); });
    }

    // Writes the table and opens it with its index loaded (20 spaces after it).
    void open(const StockTableImage& spec) {
        testing_support::write_stock_table(dir.path(), "MYSTORE", spec, false);
        ASSERT_TRUE(common::OpenStockTable());
        common::stock().StockIndexText =
            testing_support::stock_index_bytes(spec) + std::string(common::kIndexFillBytes, ' ');
    }

    testing_support::Harness h;
    testing_support::TempFolder dir;
    std::vector<int> dialogs;
};

TEST_F(StockTableTest, TheHeaderGivesTheSlotCount) {
    const std::vector<std::pair<int, int>> cases = {
        {15, 5000}, {10, 0}, {20, 10000}, {0, -10000}, {9, -1000}};
    for (const auto& [code, slots] : cases) {
        StockTableImage spec;
        spec.size_code = code;
        spec.records = 1;
        testing_support::write_stock_table(dir.path(), "MYSTORE", spec, false);
        ASSERT_TRUE(common::OpenStockTable());
        EXPECT_EQ(common::stock().StockSlots, slots) << code;
        EXPECT_FALSE(con::handler_armed());
    }
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(StockTableTest, AMissingTableHasNoSlotsAndIsNotCreated) {
    EXPECT_TRUE(common::OpenStockTable());
    EXPECT_EQ(common::stock().StockSlots, -10000);
    EXPECT_FALSE(testing_support::file_present(dir / "MYSTORE.TBL"));
    EXPECT_EQ(common::FindStockRecord(42), 0);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(StockTableTest, WithADataFolderTheTableIsOpenedReadOnlyWithoutALock) {
    common::shared().DataPath = dir.data_path();
    StockTableImage spec;
    spec.items = {stock_item(1, 42, "GARDEN HOSE")};
    testing_support::write_stock_table(dir.path(), "MYSTORE", spec, false);
    ASSERT_TRUE(common::OpenStockTable());
    EXPECT_EQ(common::stock().StockSlots, 5000);
    std::vector<int> errors;
    con::arm_handler([&](int code) { errors.push_back(code); });
    EXPECT_FALSE(con::put_record(common::kStockFile, 2));
    EXPECT_EQ(errors.size(), 1u);
    con::disarm_handler();
    EXPECT_FALSE(testing_support::file_present(dir / "_YSTORE.TBL"));
}

TEST_F(StockTableTest, StockFieldsShowTheBoundFieldsOfTheLastRecordRead) {
    StockItem item = stock_item(3, 123456789012, "PAINT ROLLER 9IN", 1295);
    item.category = 17;
    item.vendor = 200;
    item.tax = '2';
    item.quantity = -1500;
    item.vendor_stock = "PR-9-NAP";
    item.sale_price = 1099;
    item.regular_three_decimals = 1;
    StockTableImage spec;
    spec.items = {item};
    open(spec);
    ASSERT_TRUE(con::get_record(common::kStockFile, 4));
    const common::StockFieldsView& f = common::stock().StockFields;
    EXPECT_EQ(f[0], "PAINT ROLLER 9IN        ");
    EXPECT_EQ(f[1], "   1295");
    EXPECT_EQ(f.value(1), 1295);
    EXPECT_EQ(f.byte_code(5), 17);
    EXPECT_EQ(f.value(2), 2);
    EXPECT_EQ(f.byte_code(6), 200);
    EXPECT_EQ(f.integer(7), -1500);
    EXPECT_EQ(f[8], "      123456789012");
    EXPECT_EQ(f[12], "PR-9-NAP" + std::string(22, ' '));
    // receive binds fields 0 to 12 only.
    EXPECT_EQ(f[13], "");
    EXPECT_EQ(f.byte_code(17), 0);

    common::stock_options().BoundFields = 19;
    common::BindStockFields();
    EXPECT_EQ(f.integer(13), 1099);
    EXPECT_EQ(f.byte_code(17), 1);
    EXPECT_EQ(f.byte_code(18), 0);
}

// A table whose index bytes collide: 42, 298 and 554 share byte 42; 12 and 12.5 share 12.
class FindStockRecordTest : public StockTableTest {
protected:
    FindStockRecordTest() {
        spec.size_code = 11;  // 1000 slots
        spec.items = {
            stock_item(5, 298, "SLOT 5"),    stock_item(9, 42, "SLOT 9"),
            stock_item(12, 42, "SLOT 12"),   stock_item(20, 554, "SLOT 20"),
            stock_item(30, 12.5, "SLOT 30"), stock_item(31, 12, "SLOT 31"),
        };
        StockItem padded = stock_item(40, 0, "SLOT 40");
        padded.stock_number = "  000777          ";
        spec.items.push_back(padded);
    }
    std::string description_in_buffer() const {
        std::string d = common::stock().StockFields[0];
        return d.substr(0, d.find_last_not_of(' ') + 1);
    }
    StockTableImage spec;
};

TEST_F(FindStockRecordTest, FindsTheFirstSlotWithAnEqualStockNumber) {
    open(spec);
    const std::vector<std::pair<double, int>> cases = {
        {42, 9},                                     // slot 5 (298) is read first and differs
        {298, 5},  {554, 20}, {12.5, 30}, {12, 31},  // 12.5 shares the byte but is no match
        {777, 40},                                   // stored as 000777 with blanks around it
    };
    for (const auto& [number, slot] : cases) {
        EXPECT_EQ(common::FindStockRecord(number), slot) << number;
        EXPECT_EQ(description_in_buffer(), "SLOT " + std::to_string(slot)) << number;
    }
}

TEST_F(FindStockRecordTest, AMissLeavesTheLastCandidateInTheBuffer) {
    open(spec);
    ASSERT_EQ(common::FindStockRecord(298), 5);
    EXPECT_EQ(common::FindStockRecord(43), 0);  // no index byte 43: nothing read
    EXPECT_EQ(description_in_buffer(), "SLOT 5");
    EXPECT_EQ(common::FindStockRecord(810), 0);  // byte 42 again: slots 5, 9, 12, 20 read
    EXPECT_EQ(description_in_buffer(), "SLOT 20");
    int slot = -1;
    common::FindStockRecord(554, slot);
    EXPECT_EQ(slot, 20);
}

TEST_F(FindStockRecordTest, ZeroAndNegativeNumbersReadNothing) {
    open(spec);
    ASSERT_EQ(common::FindStockRecord(298), 5);
    // Empty slots have index byte 0, so a search for 0 would read them.
    EXPECT_EQ(common::FindStockRecord(0), 0);
    EXPECT_EQ(common::FindStockRecord(-5), 0);
    EXPECT_EQ(common::FindStockRecord(std::nan("")), 0);
    EXPECT_EQ(description_in_buffer(), "SLOT 5");
}

TEST_F(FindStockRecordTest, TheFillBytesAreSearchedLikeIndexBytes) {
    // 288 and 544 have byte 32, the byte of the spaces after the index.
    open(spec);
    EXPECT_EQ(common::FindStockRecord(288), 0);  // the records beyond the table read as zeros
    EXPECT_TRUE(dialogs.empty());

    // A record beyond the last slot is found through its fill position.
    spec.extra_records = {
        {1000 + 1 + 3, testing_support::stock_record(stock_item(1003, 544, "BEYOND"))}};
    open(spec);
    EXPECT_EQ(common::FindStockRecord(544), 1003);
    EXPECT_EQ(description_in_buffer(), "BEYOND");
}

TEST_F(FindStockRecordTest, AShortTableFileFindsNothingPastItsEnd) {
    spec.records = 10;  // slots 1 to 9 only
    open(spec);
    EXPECT_EQ(common::FindStockRecord(298), 5);
    EXPECT_EQ(common::FindStockRecord(42), 9);
    EXPECT_EQ(common::FindStockRecord(554), 0);
    EXPECT_TRUE(dialogs.empty());
}

// The decoders of the table's and the index's bytes give what the readers read from the
// files: the slots of the header, the index text (read whole and in short records), every
// field of each slot's record and the search for each number, on a table with colliding
// index bytes, one cut short inside a record, one with a record beyond its last slot, a
// header without a size code, and an index that is cut short or empty.
TEST_F(FindStockRecordTest, TheDecodersOfTheBytesAgreeWithTheReaders) {
    common::stock_options().BoundFields = common::kStockFieldCount;
    StockTableImage cut = spec;
    cut.records = 10;
    StockTableImage beyond = spec;
    beyond.extra_records = {
        {1000 + 1 + 3, testing_support::stock_record(stock_item(1003, 544, "BEYOND"))}};
    StockTableImage headless = spec;
    headless.records = 0;
    const std::string whole_index = testing_support::stock_index_bytes(spec);
    // 256 has the zero byte of the empty slots and of an index read past its end.
    const std::vector<double> numbers = {42,  298, 554, 12.5, 12, 777, 544,
                                         288, 810, 43,  256,  0,  -5};

    // Each table with the bytes cut from its end.
    const std::vector<std::pair<StockTableImage, size_t>> tables = {
        {spec, 0}, {cut, 50}, {beyond, 0}, {headless, 0}};
    for (const auto& [table_spec, cut_bytes] : tables) {
        std::string table = testing_support::stock_table_bytes(table_spec);
        table.resize(table.size() - cut_bytes);
        for (const std::string& index_file :
             {whole_index, whole_index.substr(0, 25), std::string()}) {
            SCOPED_TRACE(testing::Message() << table.size() << " table bytes, " << index_file.size()
                                            << " index bytes");
            testing_support::write_file(dir / "MYSTORE.TBL", table);
            testing_support::write_file(dir / "MYSTORE.IDX", index_file);
            ASSERT_TRUE(common::OpenStockTable());
            const int slots = common::stock().StockSlots;
            EXPECT_EQ(common::StockSlotsOf(table.substr(0, common::kStockRecordLength)), slots);

            const std::string decoded = common::DecodeIndexFile(index_file, slots, ' ');
            for (const int record_length : {std::max(slots, 1), 7}) {
                ASSERT_TRUE(con::file_open(1, dir / "MYSTORE.IDX", con::OpenMode::Random,
                                           record_length, con::Access::Read,
                                           con::Create::NoCreate));
                common::ReadIndexText(1, slots, ' ', common::stock().StockIndexText);
                con::file_close(1);
                EXPECT_EQ(common::stock().StockIndexText, decoded) << record_length;
            }

            for (int slot = 1; slot <= 12; ++slot) {
                ASSERT_TRUE(con::get_record(common::kStockFile, slot + 1));
                const common::StockRecordView record = common::StockSlotRecord(table, slot);
                for (int k = 0; k < common::kStockFieldCount; ++k) {
                    EXPECT_EQ(record.text(k), common::stock().StockFields.text(k))
                        << slot << " " << k;
                    EXPECT_EQ(record.integer(k), common::stock().StockFields.integer(k));
                }
            }
            for (const double n : numbers)
                EXPECT_EQ(common::FindStockSlot(table, decoded, n), common::FindStockRecord(n))
                    << n;
        }
    }
    EXPECT_TRUE(dialogs.empty());
}

// The index text made from the bytes read: the slots that were read, the fill byte for the
// rest and the 20 fill bytes.
TEST(MakeIndexText, KeepsTheBytesReadAndFillsTheRest) {
    const struct {
        std::string read;
        int slots;
        std::string text;
    } cases[] = {
        {"ABCDEF", 4, "ABCD" + std::string(20, '.')},
        {"AB", 4, "AB.." + std::string(20, '.')},  // slots whose read failed
        {"", 3, std::string(23, '.')},
        {"AB", 0, std::string(20, '.')},
        {"AB", -19, "."},
        {"AB", -20, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.read;
        common::MakeIndexText(text, c.slots, '.');
        EXPECT_EQ(text, c.text) << c.read << " " << c.slots;
    }
}

}  // namespace
