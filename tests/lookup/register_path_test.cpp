// The register folder and file name setup: PATH normalised, the probe, the stock-table
// test on the screen's own values, and what is stored when.
#include "lookup/register_path.h"

#include "lookup/settings_file.h"
#include "lookup_fixture.h"

namespace lookup_test {
namespace {

using testing_support::lookup_settings_bytes;
using testing_support::LookupSettingsImage;

// Each test starts with a store whose stock table has size code 11 and one record, plus an empty
// OTHER folder that has no store files.
class RegisterPathTest : public LookupTest {
protected:
    RegisterPathTest() {
        testing_support::StockTableImage table;
        table.size_code = 11;
        table.records = 1;
        write_store({}, table);
        fs::create_directories(work("OTHER"));
    }
    // The screen run with `keys`; the error messages shown, noted before each key.
    int set_path(const std::string& keys) {
        errors_seen_.clear();
        // Row 18 is checked before every key, so any error that was shown is collected, even after
        // it has been cleared.
        h().on_key([this](size_t) {
            for (const char* message : {"Invalid PATH!!!", "Invalid filename!!!"})
                if (h().row(18).find(message) != std::string::npos) errors_seen_.push_back(message);
        });
        return run(keys, [] { lookup::SetRegisterPath(); });
    }
    // LOOKUP.DAT in the station's own folder, as raw bytes.
    std::string stored() const { return read_file(work("LOOKUP.DAT")); }
    std::vector<std::string> errors_seen_;
};

// A backslash is added when missing, even after a bare drive. A lone backslash and an empty text
// both give "". A trailing backslash is not doubled.
TEST_F(RegisterPathTest, PathsAreNormalisedAsTheyAreSaved) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"C:\\POS\\DATA", "C:\\POS\\DATA\\"},
                 {"F:", "F:\\"},
                 {"\\", ""},
                 {"", ""},
                 {"DATA\\", "DATA\\"}};
    for (const auto& c : cases) EXPECT_EQ(lookup::NormalisedPath(c.in), c.out) << c.in;
}

TEST_F(RegisterPathTest, APathTypedInLowerCaseIsSavedInCapitalsWithItsBackslash) {
    // ENTER moves from the PATH field to FILENAME, and TAB saves. Both are capitalised, "data"
    // gains its backslash, and the mode byte stays 0.
    ASSERT_EQ(set_path("data{ENTER}shop{TAB}"), 0);
    EXPECT_EQ(stored(), lookup_settings_bytes({"DATA\\", "SHOP", 0}));
    EXPECT_EQ(common::shared().DataPath, "DATA\\");
    EXPECT_EQ(common::shared().DataFileName, "SHOP");
    EXPECT_TRUE(errors_seen_.empty());
    // The data folder holds only the store's three files, so the folder probe left nothing behind.
    EXPECT_EQ(data_files(), (std::vector<std::string>{"SHOP.IDX", "SHOP.POS", "SHOP.TBL"}));
}

TEST_F(RegisterPathTest, EmptyFieldsAreSavedAndOnlyTabSaves) {
    write_settings({"DATA\\", "SHOP", 2, "12345678", "abc"});
    // The stored PATH is edited, not retyped: DEL takes its characters one by one.
    ASSERT_EQ(set_path("{DEL}{DEL}{DEL}{DEL}{DEL}{DOWN}{DEL}{DEL}{DEL}{DEL}{UP}{ENTER}{TAB}"), 0);
    EXPECT_EQ(stored(), lookup_settings_bytes({"", "", 2, "12345678", "abc"}));
    EXPECT_TRUE(errors_seen_.empty());
}

TEST_F(RegisterPathTest, EscLeavesEverythingAsItWas) {
    write_settings({"DATA\\", "SHOP", 1});
    const std::string before = stored();
    common::shared().DataPath = "DATA\\";
    // "OTHER" is typed and confirmed with ENTER, but ESC discards it, so the file and the shared
    // DataPath stay unchanged.
    ASSERT_EQ(set_path("{DEL}{DEL}{DEL}{DEL}{DEL}OTHER{ENTER}{ESC}"), 0);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(common::shared().DataPath, "DATA\\");
}

TEST_F(RegisterPathTest, AFolderThatTakesNoFileIsRefused) {
    // The folder does not exist, so TAB is refused, the x dismisses the error and ESC leaves
    // without storing.
    ASSERT_EQ(set_path("missing{ENTER}shop{TAB}x{ESC}"), 0);
    EXPECT_EQ(errors_seen_, std::vector<std::string>{"Invalid PATH!!!"});
    EXPECT_EQ(stored(), "");
    // After the key the window's rows are blank from column 20 to 59.
    EXPECT_EQ(text_at(18, 20, 40), std::string(40, ' '));
}

TEST_F(RegisterPathTest, APathLongerThanItsFortyBytesIsRefused) {
    const std::string forty(40, 'A');
    // Forty characters plus the added backslash make 41, which is over the field's forty bytes. 39
    // plus the backslash is exactly 40.
    ASSERT_EQ(set_path(forty + "{TAB}x{ESC}"), 0);
    EXPECT_EQ(errors_seen_, std::vector<std::string>{"Invalid PATH!!!"});
    EXPECT_EQ(stored(), "");

    // Thirty-nine characters and the backslash fit.
    fs::create_directories(work(std::string(39, 'B')));
    ASSERT_EQ(set_path(std::string(39, 'b') + "{TAB}"), 0);
    EXPECT_EQ(stored().substr(0, 40), std::string(39, 'B') + "\\");
}

TEST_F(RegisterPathTest, TheStoreNameMustBeAFileNameWithAStockTable) {
    // A path part, a dot, a store with no stock table, a blank and a wildcard are each refused.
    // `restart` gives each case a fresh run.
    for (const char* name : {"..\\X", "A.B", "NOSUCH", "A B", "*"}) {
        restart();
        ASSERT_EQ(set_path(std::string("data{ENTER}") + name + "{TAB}x{ESC}"), 0) << name;
        EXPECT_EQ(errors_seen_, std::vector<std::string>{"Invalid filename!!!"}) << name;
        EXPECT_EQ(stored(), "") << name;
    }
    restart();
    // After the refusal, x dismisses it, six DELs clear "NOSUCH", and "shop" is saved.
    ASSERT_EQ(set_path("data{ENTER}nosuch{TAB}x{DEL}{DEL}{DEL}{DEL}{DEL}{DEL}shop{TAB}"), 0);
    EXPECT_EQ(stored(), lookup_settings_bytes({"DATA\\", "SHOP", 0}));
}

TEST_F(RegisterPathTest, AFailedCheckChangesNeitherTheFolderNorTheStoreInUse) {
    write_station();
    common::shared().DataPath = "DATA\\";
    common::shared().DataFileName = "SHOP";
    // OTHER exists but holds no stock table, so the name check fails, and the folder and store in
    // use keep their previous values.
    ASSERT_EQ(set_path("{DEL}{DEL}{DEL}{DEL}{DEL}other{ENTER}{TAB}x{ESC}"), 0);
    EXPECT_EQ(errors_seen_, std::vector<std::string>{"Invalid filename!!!"});
    EXPECT_EQ(common::shared().DataPath, "DATA\\");
    EXPECT_EQ(common::shared().DataFileName, "SHOP");
}

TEST_F(RegisterPathTest, TheProbeLeavesAFileOfItsNameAlone) {
    // A file named XX already in the data folder must keep its bytes and still be listed after the
    // save.
    write_file(data("XX"), "the store's own file");
    ASSERT_EQ(set_path("data{ENTER}shop{TAB}"), 0);
    EXPECT_TRUE(errors_seen_.empty());
    EXPECT_EQ(read_file(data("XX")), "the store's own file");
    EXPECT_EQ(data_files(), (std::vector<std::string>{"SHOP.IDX", "SHOP.POS", "SHOP.TBL", "XX"}));
}

}  // namespace
}  // namespace lookup_test
