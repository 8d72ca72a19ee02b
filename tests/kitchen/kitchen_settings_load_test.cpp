// Reading KITCHEN.DAT and the store file's kitchen record at start-up.
#include <gtest/gtest.h>

#include <string>

#include "kitchen/kitchen_settings.h"
#include "kitchen_fixture.h"
#include "support/fixtures_kitchen.h"

namespace kitchen_test {
namespace {

using kitchen::state;
using testing_support::KitchenSettingsImage;

// Each load here starts from a wiped program state, so every value a test checks has come from the
// files and not from the fixture's set_program.
class SettingsLoadTest : public KitchenTest {
protected:
    // Rewrites HILLSIDE.POS in the data folder. It replaces the ranges 1-5 and 6-9 that
    // set_program wrote, so a case can give the kitchens other code ranges.
    void store_ranges(int k1_first, int k1_last, int k2_first, int k2_last) {
        testing_support::StoreFileImage store;
        store.kitchen1_first = k1_first;
        store.kitchen1_last = k1_last;
        store.kitchen2_first = k2_first;
        store.kitchen2_last = k2_last;
        testing_support::write_store_file(data() / (std::string(kStore) + ".POS"), store);
    }
    void load(const KitchenSettingsImage& spec) {
        load_bytes(testing_support::kitchen_settings_bytes(spec));
    }
    void load_bytes(const std::string& bytes) {
        testing_support::write_file(prog() / "KITCHEN.DAT", bytes);
        // Both states are cleared before the load. A field the load fails to set then reads as
        // empty or zero rather than as the fixture's value, e.g. KitchenCodeRange {1, 5} or
        // ".KIT".
        common::shared() = {};
        state() = {};
        // No keys are given, so the load has to end with status 0 without waiting at any prompt.
        ASSERT_EQ(run("", [] { kitchen::LoadKitchenSettings(); }), 0);
    }
    KitchenSettingsImage spec(int kitchen = 1) const {
        return testing_support::kitchen_settings(data().data_path(), kStore, kitchen);
    }
    // A spec with every field set, texts with blanks and a zero byte to clean up.
    KitchenSettingsImage every_setting() const {
        // Only slots 1 and 4 differ from the plain spec. The port's leading blanks and the spare
        // field's zero byte test how the load cleans texts: AWholeFileGivesEverySetting expects
        // "FILE:" and "AB C".
        KitchenSettingsImage s = spec();
        s.options[1] = 1;
        s.options[4] = 3;
        s.printer_port = "  FILE:";
        // The length argument keeps the '\0'. Built from a plain literal, the string would end at
        // "AB".
        s.spare_field = std::string("AB\0C", 4);
        return s;
    }
};

TEST_F(SettingsLoadTest, AWholeFileGivesEverySetting) {
    load(every_setting());
    const common::Shared& sh = common::shared();
    EXPECT_EQ(sh.DataPath, data().data_path());
    EXPECT_EQ(sh.DataFileName, kStore);
    EXPECT_EQ(sh.ColorMode, 1);
    EXPECT_EQ(state().KitchenOptions[1], 1);
    EXPECT_EQ(state().KitchenOptions[4], 3);
    EXPECT_EQ(state().PrinterPort, "FILE:");
    EXPECT_EQ(state().KitchenSpareField, "AB C");
    // The range comes from the store file's kitchen 1 record, because slot 13 of the spec is 0.
    EXPECT_EQ(state().KitchenCodeRange, (std::array<int, 2>{1, 5}));
    EXPECT_EQ(state().TransferExtension, ".KIT");
    EXPECT_EQ(sh.ErrorFlag, 0);
}

TEST_F(SettingsLoadTest, RecordOneAloneGivesBlackAndWhiteAndNoStore) {
    KitchenSettingsImage s = spec();
    // Only record 1 is written. The colour mode and store name then come out 0 and empty, while
    // the data path from record 1 is still read.
    s.records = 1;
    load(s);
    EXPECT_EQ(common::shared().DataPath, data().data_path());
    EXPECT_EQ(common::shared().ColorMode, 0);
    EXPECT_EQ(common::shared().DataFileName, "");
}

TEST_F(SettingsLoadTest, AZeroByteInRecordOneLeavesNoDataFolder) {
    KitchenSettingsImage s = spec();
    // The zero byte sits right after the path in record 1 and empties DataPath. Record 2's store
    // name is still taken.
    s.data_path_field = data().data_path() + std::string(1, '\0');
    load(s);
    EXPECT_EQ(common::shared().DataPath, "");
    EXPECT_EQ(common::shared().DataFileName, kStore);
}

TEST_F(SettingsLoadTest, ABadStoreNameCountsAsNone) {
    // The names hold a backslash, a slash and a blank, and each gives an empty DataFileName.
    for (const char* name : {"..\\X", "A/B", "A B"}) {
        SCOPED_TRACE(name);
        KitchenSettingsImage s = spec();
        s.data_file_name = name;
        load(s);
        EXPECT_EQ(common::shared().DataFileName, "");
    }
}

// kitchen_slot goes into option 13. The four range ends go into the store file, and want and
// extension are what the load should derive from them.
struct RangeCase {
    const char* name;
    int kitchen_slot;  // slot 13
    int k1_first, k1_last, k2_first, k2_last;
    std::array<int, 2> want;
    const char* extension;
};

TEST_F(SettingsLoadTest, TheKitchenNumberPicksRangeAndFile) {
    // Slot 13 at 0 picks kitchen 1, and any other value (1 or 27) picks kitchen 2's range and
    // ".KT1". Kitchen 1 ends of 32 and 32, which the case calls both blank, give {0, 0}. With one
    // end at 32 and the other at 40, the pair is kept as read.
    const RangeCase cases[] = {
        {"kitchen 1", 0, 1, 5, 6, 9, {1, 5}, ".KIT"},
        {"kitchen 2", 1, 1, 5, 6, 9, {6, 9}, ".KT1"},
        {"any non-zero slot 13", 27, 1, 5, 6, 9, {6, 9}, ".KT1"},
        {"both blank", 0, 32, 32, 6, 9, {0, 0}, ".KIT"},
        {"one blank", 0, 32, 40, 6, 9, {32, 40}, ".KIT"},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        store_ranges(c.k1_first, c.k1_last, c.k2_first, c.k2_last);
        KitchenSettingsImage s = spec();
        s.options[13] = c.kitchen_slot;
        load(s);
        EXPECT_EQ(state().KitchenCodeRange, c.want);
        EXPECT_EQ(state().TransferExtension, c.extension);
    }
}

// With no NOSUCH.POS to read, the range falls to {0, 0}, and the load must not make the file.
TEST_F(SettingsLoadTest, AMissingStoreFileIsNotCreated) {
    KitchenSettingsImage s = spec();
    s.data_file_name = "NOSUCH";
    load(s);
    EXPECT_EQ(state().KitchenCodeRange, (std::array<int, 2>{0, 0}));
    EXPECT_FALSE(testing_support::file_present(data() / "NOSUCH.POS"));
}

TEST_F(SettingsLoadTest, AMissingDataFolderLeavesTheRangeAndSetsTheFlag) {
    KitchenSettingsImage s = spec();
    s.data_path_field = "Q:\\NOWHERE\\";
    testing_support::write_kitchen_settings(prog().path(), s);
    // Set after the file is written and without load_bytes's reset, so the test can show that an
    // unreachable data folder leaves the range as it was.
    state().KitchenCodeRange = {3, 4};
    ASSERT_EQ(run("", [] { kitchen::LoadKitchenSettings(); }), 0);
    EXPECT_EQ(state().KitchenCodeRange, (std::array<int, 2>{3, 4}));
    EXPECT_EQ(common::shared().ErrorFlag, 1);
}

// The decoder of the file's bytes gives what the load reads from the file: whole, cut
// inside the store name, record 1 alone, cut inside record 1, empty.
TEST_F(SettingsLoadTest, TheDecoderOfTheBytesAgreesWithTheLoad) {
    KitchenSettingsImage s = every_setting();
    // Slot 20 at 200 and a third record check that the last option byte and a record past 2 do not
    // disturb the decoder.
    s.options[20] = 200;
    s.extra_records = {"RECORD THREE"};
    const std::string whole = testing_support::kitchen_settings_bytes(s);
    // Each length is a cut. 80 + 29 = 109 ends 4 bytes into the 8-byte store name at bytes
    // 105-112, 80 is record 1 alone, and 30 ends inside record 1.
    for (const size_t length : {whole.size(), size_t(80 + 29), size_t(80), size_t(30), size_t(0)}) {
        SCOPED_TRACE(length);
        const std::string bytes = whole.substr(0, length);
        load_bytes(bytes);
        const kitchen::KitchenSettings decoded = kitchen::DecodeKitchenSettings(bytes);
        EXPECT_EQ(decoded.DataPath, common::shared().DataPath);
        for (size_t k = 1; k <= 20; ++k)
            EXPECT_EQ(decoded.Options[k], state().KitchenOptions[k]) << k;
        EXPECT_EQ(decoded.DataFileName, common::shared().DataFileName);
        EXPECT_EQ(decoded.PrinterPort, state().PrinterPort);
        EXPECT_EQ(decoded.KitchenSpareField, state().KitchenSpareField);
        // Only the whole file has known values to check. These checks catch a decoder and load
        // that go wrong in the same way.
        if (length == whole.size()) {
            EXPECT_EQ(decoded.DataFileName, kStore);
            EXPECT_EQ(decoded.Options[20], 200);
            EXPECT_EQ(decoded.KitchenSpareField, "AB C");
        }
    }
}

// Without KITCHEN.DAT the load writes an empty one and leaves DataPath empty and ColorMode 0.
TEST_F(SettingsLoadTest, AMissingSettingsFileIsCreatedEmpty) {
    ASSERT_EQ(run("", [] { kitchen::LoadKitchenSettings(); }), 0);
    EXPECT_EQ(testing_support::read_file(prog() / "KITCHEN.DAT"), "");
    EXPECT_EQ(common::shared().DataPath, "");
    EXPECT_EQ(common::shared().ColorMode, 0);
}

}  // namespace
}  // namespace kitchen_test
