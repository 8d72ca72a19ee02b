// The store file and the category file: where each field lies and the rules its readers
// apply.
#include "common/storefile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/shared.h"
#include "common/stocktable.h"
#include "console/console.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace {

using testing_support::CategoryFileImage;
using testing_support::StoreFileImage;

// Fixture for the store file tests: each test writes MYSTORE files into its own temp folder, and
// the shared file name and data path point the readers there.
class StoreFileTest : public ::testing::Test {
protected:
    StoreFileTest() {
        common::shared().DataFileName = "MYSTORE";
        common::shared().DataPath = dir.data_path();
    }
    std::string pos() const { return dir / "MYSTORE.POS"; }
    // Opens the store file as random records of 80 bytes, read-only and without creating it, then
    // closes it. It returns the fields read, so it uses EXPECT rather than ASSERT, which gtest
    // allows only in functions returning void.
    common::StoreFile read_fields() {
        common::StoreFile f;
        EXPECT_TRUE(con::file_open(1, pos(), con::OpenMode::Random, 80, con::Access::Read,
                                   con::Create::NoCreate));
        EXPECT_TRUE(common::ReadStoreFields(1, f));
        con::file_close(1);
        return f;
    }

    testing_support::Harness h;
    testing_support::TempFolder dir;
};

// Each field of a full file is written with a value that its reader's rule changes, so the test
// shows both where the field lies and which rule applies.
TEST_F(StoreFileTest, EveryFieldTheSuiteUsesIsReadFromItsPlace) {
    StoreFileImage spec;
    spec.seventh_column_flag = 1;
    spec.size_code = 25;
    spec.tax_rates = {7250, 100001, 100000, -5, 0, 0, 0, 0, 0, 60};
    spec.printer_ready_code = 95;
    spec.price_decimal_code = 3;
    spec.display_mode = 2;
    spec.data_folder = "  F:\\POS\\";
    spec.register_mark = 'C';
    spec.kitchen2_first = 5, spec.kitchen2_last = 9;
    spec.kitchen1_first = 32, spec.kitchen1_last = 32;
    spec.printer_device = "FILE:";
    spec.gift_card_flag = 1;
    spec.category_names[0] = "HARDWARE";
    spec.vendor_names[255] = "LAST VENDOR";
    testing_support::write_store_file(pos(), spec);

    const common::StoreFile f = read_fields();
    EXPECT_EQ(f.SeventhColumnFlag, 1);
    EXPECT_EQ(f.SizeCode, 25);
    // Index 0 stays 0 and spec rate k lands at index k+1. 100001 reads as 0 because it is above
    // 100000; 100000 and -5 are kept.
    EXPECT_EQ(f.TaxRates, (std::array<int64_t, 11>{0, 7250, 0, 100000, -5, 0, 0, 0, 0, 0, 60}));
    EXPECT_EQ(f.PrinterReadyCode, 95);
    EXPECT_EQ(f.PriceDecimalCode, 3);
    EXPECT_EQ(f.DisplayMode, 2);
    // The leading blanks of the folder field are dropped.
    EXPECT_EQ(f.DataPath, "F:\\POS\\");
    EXPECT_EQ(f.RegisterMark, 'C');
    EXPECT_EQ(f.Kitchen2, (common::CodeRange{5, 9}));
    // A kitchen range of 32 to 32 reads as no range, as KitchenCodeRange(32, 32) does below.
    EXPECT_EQ(f.Kitchen1, (common::CodeRange{0, 0}));
    EXPECT_EQ(f.PrinterDevice, "FILE:");
    EXPECT_EQ(f.GiftCardFlag, 1);
    // Names are 14-character fields, so shorter names come back padded with spaces.
    EXPECT_EQ(f.CategoryNames[0], "HARDWARE      ");
    EXPECT_EQ(f.VendorNames[255], "LAST VENDOR   ");
}

TEST_F(StoreFileTest, NamesLieFivePerRecordFromRecords40And92) {
    // Builds the bytes by hand to fix the layout. Five 14-byte names fill bytes 1 to 70 of a
    // record. Name n lies in record 40 + n/5 at byte 1 + (n%5)*14; for example, category 4 is at
    // byte 57 of record 40.
    std::string bytes(143 * 80, '\0');
    // Converts a 1-based record and byte to an offset: record 40, byte 57 gives 39*80 + 56 = 3176.
    auto put = [&](int record, int byte, const std::string& text) {
        bytes.replace(static_cast<size_t>((record - 1) * 80 + byte - 1), text.size(), text);
    };
    put(40, 1, "CATEGORY 0    ");
    put(40, 57, "CATEGORY 4    ");
    put(41, 1, "CATEGORY 5    ");
    put(91, 1, "CATEGORY 255  ");
    // Byte 15 of record 91 would hold category 256, which is past the last name (255 = record 91,
    // byte 1), so it must not appear anywhere.
    put(91, 15, "IGNORED       ");
    put(92, 1, "VENDOR 0      ");
    // Vendor 255 lies in record 92 + 255/5 = 143, the last record written.
    put(143, 1, "VENDOR 255    ");
    testing_support::write_file(pos(), bytes);

    common::StoreFile f;
    ASSERT_TRUE(common::ReadViewerStoreFile(f));
    EXPECT_EQ(f.CategoryNames[0], "CATEGORY 0    ");
    EXPECT_EQ(f.CategoryNames[4], "CATEGORY 4    ");
    EXPECT_EQ(f.CategoryNames[5], "CATEGORY 5    ");
    EXPECT_EQ(f.CategoryNames[255], "CATEGORY 255  ");
    EXPECT_EQ(f.VendorNames[0], "VENDOR 0      ");
    EXPECT_EQ(f.VendorNames[255], "VENDOR 255    ");
    // An unwritten name reads as 14 zero bytes, not as blanks.
    EXPECT_EQ(f.VendorNames[1], std::string(14, '\0'));
}

// The viewer reads from the decimal code only the shared price factor, here 3 → 100.
TEST_F(StoreFileTest, TheViewerTakesThePriceFactorFlagNamesAndRates) {
    StoreFileImage spec;
    spec.price_decimal_code = 3;
    spec.seventh_column_flag = 4;
    spec.tax_rates[0] = 7250;
    spec.category_names[7] = "PAINT";
    testing_support::write_store_file(pos(), spec);
    common::StoreFile f;
    ASSERT_TRUE(common::ReadViewerStoreFile(f));
    EXPECT_EQ(common::stock().PriceFactor, 100);
    EXPECT_EQ(f.SeventhColumnFlag, 4);
    EXPECT_EQ(f.TaxRates[1], 7250);
    EXPECT_EQ(f.CategoryNames[7], "PAINT         ");
    // Afterwards the viewer leaves file number 4 closed and no _YSTORE.POS beside the store file.
    EXPECT_FALSE(con::file_is_open(4));
    EXPECT_FALSE(testing_support::file_present(dir / "_YSTORE.POS"));
}

TEST_F(StoreFileTest, AShortStoreFileReadsAsZeros) {
    StoreFileImage spec;
    spec.price_decimal_code = 3;
    spec.tax_rates[0] = 7250;
    spec.category_names[0] = "KEPT";
    spec.category_names[205] = "CUT OFF";  // record 81
    // With only record 1 present, the decimal code, the rates and the names all read as zeros. The
    // preset factor of 100 therefore falls back to 1.
    spec.records = 1;                      // records 2 and on are missing
    testing_support::write_store_file(pos(), spec);
    common::stock().PriceFactor = 100;
    common::StoreFile f;
    ASSERT_TRUE(common::ReadViewerStoreFile(f));
    EXPECT_EQ(common::stock().PriceFactor, 1);
    EXPECT_EQ(f.TaxRates, (std::array<int64_t, 11>{}));
    EXPECT_EQ(f.CategoryNames[0], std::string(14, '\0'));

    // 80 records hold category names up to (80 − 40 + 1)*5 − 1 = 204. Name 205 would start record
    // 81, so it reads as zeros while the rates are already complete.
    spec.records = 80;  // names 0 to 204
    testing_support::write_store_file(pos(), spec);
    ASSERT_TRUE(common::ReadViewerStoreFile(f));
    EXPECT_EQ(f.CategoryNames[0], "KEPT          ");
    EXPECT_EQ(f.CategoryNames[205], std::string(14, '\0'));
    EXPECT_EQ(f.TaxRates[1], 7250);
}

// The decoder of the file's bytes gives what the reader reads from the file, whole, cut
// inside a record, cut between the name lists, and empty.
TEST_F(StoreFileTest, TheDecoderOfTheBytesAgreesWithTheReader) {
    // The folder has no trailing backslash, and the decoder is expected to add one ("F:\\POS\\").
    StoreFileImage spec{.seventh_column_flag = 1,
                        .size_code = 25,
                        .tax_rates = {7250, 100001, 0, 0, 0, 0, 0, 0, 0, 60},
                        .printer_ready_code = 95,
                        .price_decimal_code = 3,
                        .display_mode = 2,
                        .data_folder = " F:\\POS",
                        .register_mark = 'C',
                        .kitchen1_first = 5,
                        .kitchen1_last = 9,
                        .gift_card_flag = 1};
    spec.category_names[3] = "HARDWARE";
    spec.vendor_names[255] = "LAST VENDOR";
    testing_support::write_store_file(pos(), spec);
    const std::string whole = testing_support::read_file(pos());
    ASSERT_GE(whole.size(), size_t(384 * 80));

    // The lengths tested are the whole file; 57 bytes into record 2; 3 bytes into record 92, just
    // past the last category name (record 91) and inside vendor 0; and an empty file.
    for (const size_t length : {whole.size(), size_t(80 + 57), size_t(91 * 80 + 3), size_t(0)}) {
        SCOPED_TRACE(length);
        const std::string bytes = whole.substr(0, length);
        testing_support::write_file(pos(), bytes);
        const common::StoreFile decoded = common::DecodeStoreFile(bytes);
        // The decoder run on the same bytes must match a fresh read of the file, field for field.
        EXPECT_TRUE(decoded == read_fields());
        if (length == whole.size()) {
            EXPECT_EQ(decoded.TaxRates[1], 7250);
            EXPECT_EQ(decoded.DataPath, "F:\\POS\\");
            EXPECT_EQ(decoded.Kitchen1, (common::CodeRange{5, 9}));
            EXPECT_EQ(decoded.VendorNames[255], "LAST VENDOR   ");
            EXPECT_EQ(decoded.GiftCardFlag, 1);
        }
    }
}

// Both readers succeed on a missing file. read_fields opens it without creating it, and the absent
// bytes give the defaults that zeros map to.
TEST_F(StoreFileTest, AMissingStoreFileIsNotCreatedByTheReaders) {
    common::StoreFile f;
    EXPECT_TRUE(common::ReadViewerStoreFile(f));
    EXPECT_EQ(common::stock().PriceFactor, 1);
    const common::StoreFile fields = read_fields();
    // 223 is what PrinterReadyStatus gives for a stored code of 0.
    EXPECT_EQ(fields.PrinterReadyCode, 223);
    EXPECT_EQ(fields.DataPath, "");
    EXPECT_EQ(fields.RegisterMark, '\0');
    EXPECT_FALSE(testing_support::file_present(pos()));
}

// Rates are stored as 32-bit values and widened to 64 bits. Any value above 100000 reads as 0,
// including the largest int32; negative rates pass through unchanged.
TEST(StoreFileRules, TaxRatesAbove100000CountAsZero) {
    const std::vector<std::pair<int32_t, int64_t>> cases = {
        {7250, 7250}, {100000, 100000}, {100001, 0}, {-5, -5}, {2147483647, 0}};
    for (const auto& [raw, rate] : cases) EXPECT_EQ(common::StoreTaxRate(raw), rate) << raw;
}

// Decimal codes 0 to 2 give factor 1, and 3 up to 255 give 100. The lookup multiplier is 1 at 0
// and 4, 100 at 5 and 1000 at 6. The test writes the shared price factor.
TEST(StoreFileRules, TheDecimalCodeGivesThePriceFactorAndTheLookupMultiplier) {
    testing_support::FreshState fresh;
    const std::vector<std::pair<int, int>> factors = {{0, 1},   {1, 1},     {2, 1},    {3, 100},
                                                      {4, 100}, {200, 100}, {255, 100}};
    for (const auto& [code, factor] : factors)
        EXPECT_EQ(common::PriceFactorFromCode(code), factor) << code;
    EXPECT_EQ(common::LookupPriceMultiplier(0), 1);
    EXPECT_EQ(common::LookupPriceMultiplier(4), 1);
    EXPECT_EQ(common::LookupPriceMultiplier(5), 100);
    EXPECT_EQ(common::LookupPriceMultiplier(6), 1000);

    // With the factor from code 3 (100), MaskDecimalPoint turns the point into a digit place.
    std::string picture = "####.##";
    common::stock().PriceFactor = common::PriceFactorFromCode(3);
    common::MaskDecimalPoint(picture);
    EXPECT_EQ(picture, "#######");
}

// The cases fit (code − 10) × 1000 from 10 to 36, with 25 giving 15000 and 10 giving 0. Codes 0,
// 9, 37 and 255 give 5000.
TEST(StoreFileRules, TheSizeCodeGivesTheStoreCapacity) {
    const std::vector<std::pair<int, int>> cases = {{9, 5000},  {10, 0},   {25, 15000}, {36, 26000},
                                                    {37, 5000}, {0, 5000}, {255, 5000}};
    for (const auto& [code, slots] : cases) EXPECT_EQ(common::StoreCapacity(code), slots) << code;
}

// A zero printer code reads as 223, and any other code passes through. Only the range 32 to 32
// becomes no range.
TEST(StoreFileRules, PrinterReadyCodeAndKitchenRanges) {
    EXPECT_EQ(common::PrinterReadyStatus(0), 223);
    EXPECT_EQ(common::PrinterReadyStatus(95), 95);
    EXPECT_EQ(common::KitchenCodeRange(32, 32), (common::CodeRange{0, 0}));
    EXPECT_EQ(common::KitchenCodeRange(32, 40), (common::CodeRange{32, 40}));
    EXPECT_EQ(common::KitchenCodeRange(1, 9), (common::CodeRange{1, 9}));
}

TEST(StoreFileRules, TheDataFolderField) {
    auto field = [](const std::string& text) { return text + std::string(40 - text.size(), ' '); };
    // field() pads text to the 40-byte width with spaces. In the last case, field("F:\\POS") holds
    // 6 characters, so byte 20 is padding, yet a zero byte there still empties the path. A missing
    // backslash is added for the server path but not for "F:".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {field("F:\\POS\\"), "F:\\POS\\"},
        {field("   F:\\POS\\"), "F:\\POS\\"},
        {field("F:"), "F:"},
        {field("\\\\SERVER\\POS"), "\\\\SERVER\\POS\\"},  // a missing "\" is added
        {field("/srv/pos/"), "/srv/pos/"},
        {field(""), ""},
        {std::string(40, '\0'), ""},
        {field("F:\\POS").replace(20, 1, std::string(1, '\0')), ""},  // any zero byte
    };
    for (const auto& [text, path] : cases) EXPECT_EQ(common::StoreDataPath(text), path) << text;

    // The drive is the first two characters of a drive-letter path, with leading blanks dropped
    // and case kept. A server path or an empty one falls back to the given default, "C:".
    EXPECT_EQ(common::StoreDataDrive("F:\\POS\\", "C:"), "F:");
    EXPECT_EQ(common::StoreDataDrive(" f:\\POS\\", "C:"), "f:");
    EXPECT_EQ(common::StoreDataDrive("\\\\SERVER\\POS\\", "C:"), "C:");
    EXPECT_EQ(common::StoreDataDrive("", "C:"), "C:");
}

// Each case resets the palette and the shared state, then sets MonoForeground to 3, so the modes
// that leave it alone (1, 7, 255) show 3. Mode 0 sets 7. Mode 2 sets 15 and changes palette entry
// 7 to 63.
TEST(StoreFileRules, TheDisplayModeSetsTheLook) {
    testing_support::Harness h;
    struct Case {
        int mode, color, mono, palette7;
    };
    // The normal value of entry 7 is taken before any mode is applied, to compare against later.
    const int normal7 = con::screen().palette_value(7);
    const std::vector<Case> cases = {{1, 1, 3, normal7},
                                     {7, 1, 3, normal7},
                                     {255, 1, 3, normal7},
                                     {0, 0, 7, normal7},
                                     {2, 0, 15, 63}};
    for (const Case& c : cases) {
        con::screen().palette_reset();
        common::shared() = {};
        common::shared().MonoForeground = 3;
        common::ApplyDisplayMode(c.mode);
        EXPECT_EQ(common::shared().ColorMode, c.color) << c.mode;
        EXPECT_EQ(common::shared().MonoForeground, c.mono) << c.mode;
        EXPECT_EQ(con::screen().palette_value(7), c.palette7) << c.mode;
    }
}

// ---- category file ------------------------------------------------------------------------

class CategoryFileTest : public StoreFileTest {
protected:
    // Maps drive G to the temp folder and makes it the new drive, so the category reader finds
    // MYSTORE.CAT there.
    CategoryFileTest() {
        con::map_drive('G', dir.path());
        common::shared().NewDrive = "G:";
    }
    std::string cat() const { return dir / "MYSTORE.CAT"; }
};

TEST_F(CategoryFileTest, NamesRatesAndPriceFactorFollowEachOther) {
    CategoryFileImage spec;
    spec.category_names[0] = "HARDWARE";
    spec.category_names[255] = "LAST";
    spec.vendor_names[3] = "ACME TOOLS";
    // Expected rates: inner blanks are dropped (" 8 250" → 8250), halves round to even (7250.5 →
    // 7250, 7251.5 → 7252), reading stops at the first letter (12abc → 12), and empty gives 0.
    // Unlike the store file, index 0 holds the first rate.
    spec.tax_rate_texts = {"7250", " 8 250", "7250.5", "7251.5", "12abc", "", "-3"};
    spec.price_factor = 100;
    testing_support::write_category_file(cat(), spec);

    common::StoreFile f;
    // Preset to 1 to show that the category reader clears the flag.
    f.SeventhColumnFlag = 1;
    ASSERT_TRUE(common::ReadCategoryFile(f));
    EXPECT_EQ(f.SeventhColumnFlag, 0);
    // Names from this file come back trimmed, not padded to 14.
    EXPECT_EQ(f.CategoryNames[0], "HARDWARE");
    EXPECT_EQ(f.CategoryNames[255], "LAST");
    EXPECT_EQ(f.CategoryNames[1], "");
    EXPECT_EQ(f.VendorNames[3], "ACME TOOLS");
    EXPECT_EQ(f.TaxRates, (std::array<int64_t, 11>{7250, 8250, 7250, 7252, 12, 0, -3, 0, 0, 0, 0}));
    EXPECT_EQ(common::stock().PriceFactor, 100);
    EXPECT_FALSE(con::file_is_open(4));
}

TEST_F(CategoryFileTest, OnlyAStoredHundredGivesPriceFactor100) {
    struct Case {
        int16_t stored;
        long records;
        int factor;
    };
    // Only a stored 100 in a file of 524 records gives 100. At 523 records the factor field is
    // absent and the factor is 1. The factor is preset to 7 each time, to show that the reader
    // always writes it.
    const std::vector<Case> cases = {{100, 524, 100}, {1, 524, 1},    {256, 524, 1},
                                     {0, 524, 1},     {-100, 524, 1}, {100, 523, 1}};
    for (const Case& c : cases) {
        CategoryFileImage spec;
        spec.price_factor = c.stored;
        spec.records = c.records;
        testing_support::write_category_file(cat(), spec);
        common::stock().PriceFactor = 7;
        common::StoreFile f;
        ASSERT_TRUE(common::ReadCategoryFile(f));
        EXPECT_EQ(common::stock().PriceFactor, c.factor) << c.stored << " " << c.records;
    }
}

// The decoder of the file's bytes gives what the reader reads from the file, whole, cut
// inside the vendor names, without the price factor, and empty.
TEST_F(CategoryFileTest, TheDecoderOfTheBytesAgreesWithTheReader) {
    CategoryFileImage spec;
    spec.category_names[7] = "HARDWARE";
    spec.vendor_names[3] = "ACME TOOLS";
    spec.vendor_names[200] = "CUT OFF";
    spec.tax_rate_texts = {"7250", " 8 250", "7251.5", "12abc"};
    spec.price_factor = 100;
    const std::string whole = testing_support::category_file_bytes(spec);

    // With 14-byte records, 400*14 + 5 cuts 5 bytes into record 401, inside the vendor names.
    // 523*14 ends just before the price factor record.
    for (const size_t length : {whole.size(), size_t(400 * 14 + 5), size_t(523 * 14), size_t(0)}) {
        SCOPED_TRACE(length);
        const std::string bytes = whole.substr(0, length);
        testing_support::write_file(cat(), bytes);
        common::stock().PriceFactor = 7;
        common::StoreFile read;
        ASSERT_TRUE(common::ReadCategoryFile(read));
        // Starts at the same 7 as the shared factor, so the decoder's output factor can be
        // compared with what the reader stored.
        int factor = 7;
        const common::StoreFile decoded = common::DecodeCategoryFile(bytes, factor);
        EXPECT_TRUE(decoded == read);
        EXPECT_EQ(factor, common::stock().PriceFactor);
        if (length == whole.size()) {
            EXPECT_EQ(decoded.VendorNames[200], "CUT OFF");
            EXPECT_EQ(decoded.TaxRates[1], 8250);
            EXPECT_EQ(factor, 100);
        }
    }
}

// A missing file gives 14 zero bytes per name rather than the trimmed names of a present file,
// zero rates, and factor 1, and the reader does not create the file.
TEST_F(CategoryFileTest, AMissingCategoryFileReadsAsZerosAndIsNotCreated) {
    common::StoreFile f;
    common::stock().PriceFactor = 100;
    ASSERT_TRUE(common::ReadCategoryFile(f));
    EXPECT_EQ(f.CategoryNames[0], std::string(14, '\0'));
    EXPECT_EQ(f.VendorNames[255], std::string(14, '\0'));
    EXPECT_EQ(f.TaxRates, (std::array<int64_t, 11>{}));
    EXPECT_EQ(common::stock().PriceFactor, 1);
    EXPECT_FALSE(testing_support::file_present(cat()));
}

}  // namespace
