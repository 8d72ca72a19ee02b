// The KITCHEN SETUP screen: fields, checks on leaving, saves, function keys.
#include "common/shared.h"
#include "console/dospath.h"
#include "console/screen.h"
#include "kitchen/kitchen_settings.h"
#include "kitchen/kitchen_setup.h"
#include "kitchen/state.h"
#include "kitchen_fixture.h"

namespace {

using kitchen_test::KitchenTest;
namespace opt = kitchen::opt;

class SetupScreenTest : public KitchenTest {
protected:
    SetupScreenTest() {
        con::map_drive('D', data().path());
        auto& sh = common::shared();
        sh.DataPath = "D:\\";
        sh.DataFileName = kitchen_test::kStore;
    }
    int setup(const std::string& keys) {
        return run(keys, [] { kitchen::KitchenSetup(); });
    }
    std::string settings() const { return testing_support::read_file(prog() / "KITCHEN.DAT"); }
    int byte(int n) const { return static_cast<uint8_t>(settings()[static_cast<size_t>(79 + n)]); }
    void page_paper_in_range() {
        auto& o = kitchen::state().KitchenOptions;
        o[opt::LinesPerPage] = 60;
    }
};

TEST_F(SetupScreenTest, LeavesWhenPathAndStoreFileCheckOutAndSaves) {
    page_paper_in_range();
    EXPECT_EQ(setup("{ESC}"), 0);
    ASSERT_EQ(settings().size(), 160u);
    EXPECT_EQ(settings().substr(0, 3), "D:\\");
    EXPECT_EQ(settings().substr(105, 8), "HILLSIDE");
    EXPECT_EQ(byte(12), 1);
}

TEST_F(SetupScreenTest, FirstStartLinesPerPageZeroIsRefusedOnLeaving) {
    // Page paper with 0 lines per page: ESC puts the user into that field.
    EXPECT_EQ(setup("{ESC}x55{ENTER}{ESC}"), 0);
    EXPECT_EQ(byte(6), 55);
    EXPECT_EQ(kitchen::state().KitchenOptions[opt::LinesPerPage], 55);
}

TEST_F(SetupScreenTest, ContinuousPaperOnlyChecksTheBlankLines) {
    kitchen::state().KitchenOptions[opt::PaperKind] = 1;
    EXPECT_EQ(setup("{ESC}"), 0);
    EXPECT_EQ(byte(6), 0);  // unused by continuous paper: kept as it is
}

TEST_F(SetupScreenTest, TypedFieldsReachTheSettingsFile) {
    page_paper_in_range();
    // PATH retyped, name kept, receipts YES, only-print NO, continuous, 3 blank lines.
    EXPECT_EQ(setup("D:{ENTER}{ENTER}{TAB}{DOWN}{DOWN}{TAB}{DOWN}3{ENTER}{ESC}"), 0);
    EXPECT_EQ(common::shared().DataPath, "D:\\");
    EXPECT_EQ(byte(1), 1);
    EXPECT_EQ(byte(2), 0);
    EXPECT_EQ(byte(3), 1);
    EXPECT_EQ(byte(4), 3);
}

TEST_F(SetupScreenTest, PathWithSlashIsRefusedAndStays) {
    page_paper_in_range();
    EXPECT_EQ(setup("D:/X{ENTER}"), 3);
    EXPECT_TRUE(h().shows("PATH 'D:/X\\' DOES NOT EXIST"));
    EXPECT_EQ(common::shared().DataPath, "D:/X\\");
}

TEST_F(SetupScreenTest, WriteProbeLeavesAnotherStationsFileAlone) {
    page_paper_in_range();
    testing_support::write_file(data() / "QWERTY.DAT", "another station's probe");
    EXPECT_EQ(setup("D:{ENTER}{ESC}"), 0);
    EXPECT_EQ(testing_support::read_file(data() / "QWERTY.DAT"), "another station's probe");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data().path()),
                            std::filesystem::directory_iterator()),
              2);  // the store file and that probe: ours is gone
}

TEST_F(SetupScreenTest, LoneBackslashIsStoredEmptyAndCaughtOnLeaving) {
    common::shared().DataPath.clear();
    page_paper_in_range();
    EXPECT_EQ(setup("\\{ENTER}{ESC}"), 3);
    EXPECT_TRUE(h().shows("NO PATH. THIS PROGRAM WILL NOT FUNCTION WITHOUT A PATH"));
    EXPECT_EQ(common::shared().DataPath, "");
    EXPECT_EQ(settings().substr(0, 80), std::string(80, ' '));
}

TEST_F(SetupScreenTest, MissingStoreFileOrBadNameShowsTheFileNameBox) {
    page_paper_in_range();
    for (const char* name : {"NOSTORE", "A.B"}) {
        common::shared().DataFileName = name;
        EXPECT_EQ(setup("{ESC}"), 3) << name;
        EXPECT_TRUE(h().shows("NO FILENAME OR FILENAME DOES NOT EXIST AT PATH.")) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(data() / "NOSTORE.POS"));
    // "1" goes back to the screen, "2" ends the program.
    EXPECT_NE(setup("{ESC}2"), 0);
}

TEST_F(SetupScreenTest, NumberOutOfRangeIsRefusedWithThreeBeeps) {
    page_paper_in_range();
    const int status = setup("{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DEL}3{ENTER}");
    EXPECT_EQ(status, 3);
    EXPECT_TRUE(h().shows(" VALUE OUT OF RANGE! "));
    EXPECT_EQ(h().tones().size(), 3u);
    EXPECT_EQ(kitchen::state().KitchenOptions[opt::LinesPerPage], 60);
}

TEST_F(SetupScreenTest, NumberFieldKeys) {
    page_paper_in_range();
    const std::string to_field_8 = "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}";
    // F8 with a number out of range shows the range message instead of ending.
    EXPECT_EQ(setup(to_field_8 + "{DEL}3{F8}"), 3);
    EXPECT_TRUE(h().shows(" VALUE OUT OF RANGE! "));
    // TAB stores an in-range number and stays in the field; UP goes to field 7.
    EXPECT_EQ(setup(to_field_8 + "{DEL}77{TAB}{UP}{DEL}4{ESC}"), 0);
    EXPECT_EQ(byte(6), 77);
    EXPECT_EQ(byte(5), 4);
}

TEST_F(SetupScreenTest, ColourToggleSwitchesAtOnceAndIsSaved) {
    page_paper_in_range();
    EXPECT_EQ(setup("{UP}{UP}{TAB}{ESC}"), 0);
    EXPECT_EQ(common::shared().ColorMode, 0);
    EXPECT_EQ(byte(12), 0);
}

TEST_F(SetupScreenTest, KitchenNumberNeverTakesACutterCode) {
    page_paper_in_range();
    auto& o = kitchen::state().KitchenOptions;
    o[opt::KitchenNumber] = 27;  // a file of the old program that stored a code there
    o[opt::CutterCode1] = 27;
    EXPECT_EQ(setup("{ESC}"), 0);
    EXPECT_EQ(byte(13), 1);
    EXPECT_EQ(byte(20), 27);
}

TEST_F(SetupScreenTest, F8EndsWithoutSaving) {
    EXPECT_EQ(setup("{F8}x"), 0);
    EXPECT_EQ(h().keys_given(), 2u);
    EXPECT_FALSE(std::filesystem::exists(prog() / "KITCHEN.DAT"));
}

TEST_F(SetupScreenTest, F5OpensThePortScreenAndSavesItsString) {
    page_paper_in_range();
    kitchen::state().PrinterPort = "LPT1:";
    EXPECT_EQ(setup("{F5}{TAB}{TAB}{ESC}{ESC}"), 0);
    EXPECT_EQ(kitchen::state().PrinterPort, "COM1:");
    EXPECT_EQ(settings().substr(113, 5), "COM1:");
}

}  // namespace
