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

// The two text fields (PATH and store file name) one by one: the keys that end them and
// where each goes, the keys that leave them open, their width, capitals and colours, and
// [F8] ending the program before the field is finished.
class SetupTextFields : public SetupScreenTest {
protected:
    static constexpr int kPathRow = 3, kNameRow = 5, kFieldColumn = 5;
    SetupTextFields() { page_paper_in_range(); }
    // While the screen waits for key number `index`: the row whose field at column 5 is drawn
    // in the edit colours (15 on 5), 0 when none is, and the whole screen.
    void watch(size_t index) {
        edited_row_ = -1;
        shown_.clear();
        h().on_key([this, index](size_t i) {
            if (i != index) return;
            edited_row_ = 0;
            for (int row = kPathRow; row <= 18 && edited_row_ == 0; ++row)
                if (h().fg(row, kFieldColumn) == 15 && h().bg(row, kFieldColumn) == 5)
                    edited_row_ = row;
            shown_ = h().screen();
        });
    }
    int edited_row_ = -1;
    std::string shown_;
};

// Each ending key of the PATH field, typed on its unchanged text, and where it leads: the
// next field (row 5), the last one (row 18, the kitchen number), or one of the screen's keys.
TEST_F(SetupTextFields, EndingKeysOfThePathField) {
    struct Case {
        std::string key;
        int edited_row;     // the field edited at the next key; 0: another screen
        std::string shown;  // shown at the next key
    };
    const Case cases[] = {
        {"{ENTER}", kNameRow, "KITCHEN SETUP"},
        {"{DOWN}", kNameRow, "KITCHEN SETUP"},
        {"{UP}", 18, "KITCHEN SETUP"},
        {"{F1}", 0, "[F4] Send code to activate cutter"},
        {"{F3}", 0, "PROGRAMMING YOUR PRINTER"},
        {"{F4}", 0, "You have selected NOT to print receipts."},
        {"{F5}", 0, "No serial printing with Windows versions"},
    };
    for (const Case& c : cases) {
        watch(1);
        EXPECT_EQ(setup(c.key + "x"), 3) << c.key;
        EXPECT_EQ(edited_row_, c.edited_row) << c.key;
        EXPECT_NE(shown_.find(c.shown), std::string::npos) << c.key;
        EXPECT_EQ(common::shared().DataPath, "D:\\") << c.key;
    }
}

TEST_F(SetupTextFields, EscAndF11LeaveTheScreenAndTheScreensKeysComeBackToTheField) {
    // ESC and F11 (which the kitchen's editor reads as ESC) leave the screen and save.
    for (const std::string key : {"{ESC}", "{F11}"}) {
        std::filesystem::remove(prog() / "KITCHEN.DAT");
        EXPECT_EQ(setup("d:" + key), 0) << key;
        EXPECT_EQ(h().keys_given(), 3u) << key;
        EXPECT_TRUE(std::filesystem::exists(prog() / "KITCHEN.DAT")) << key;
    }
    // After the receipt's box the screen goes on at the same field.
    watch(2);
    EXPECT_EQ(setup("{F4}xy"), 3);
    EXPECT_EQ(edited_row_, kPathRow);
}

TEST_F(SetupTextFields, OtherKeysLeaveTheFieldOpenWhereTheCursorStands) {
    // Had any of these keys ended the field, the next edit would start again at its first
    // character and ":" would land on the "D".
    EXPECT_EQ(setup("{DEL}{DEL}{DEL}d{TAB}{F6}{F7}{F9}{F10}{F12}{PGUP}{PGDN}:{ENTER}{ESC}"), 0);
    EXPECT_EQ(common::shared().DataPath, "D:\\");
    EXPECT_EQ(h().tones().size(), 0u);
}

TEST_F(SetupTextFields, TheFieldsTextIsTakenInCapitalsWithinItsWidthAndTrimmed) {
    // The name field holds 8 characters; blanks at both ends go.
    EXPECT_EQ(setup("{DOWN}{DEL}{DEL}{DEL}{DEL}{DEL}{DEL}{DEL}{DEL} hill{ENTER}{ESC}"), 3);
    EXPECT_EQ(common::shared().DataFileName, "HILL");
    EXPECT_EQ(setup("{DOWN}abcdefghij{ENTER}"), 3);
    EXPECT_EQ(common::shared().DataFileName, "ABCDEFGJ");  // typed on, the last place is retyped
    // The PATH field holds 40.
    common::shared().DataPath = "D:\\";
    EXPECT_EQ(setup("{END}" + std::string(45, 'a') + "{ENTER}"), 3);
    EXPECT_EQ(common::shared().DataPath, "D:\\" + std::string(37, 'A') + "\\");
}

TEST_F(SetupTextFields, TheFieldIsEditedWhiteOnMagentaOrBlackOnGreyWithoutColour) {
    struct Case {
        int colour_mode, fore, back;
    };
    for (const Case c : {Case{1, 15, 5}, Case{0, 0, 7}}) {
        common::shared().ColorMode = c.colour_mode;
        int fore = -1, back = -1, after_fore = -1, after_back = -1;
        h().on_key([&](size_t i) {
            if (i == 1) {
                fore = h().fg(kNameRow, kFieldColumn);
                back = h().bg(kNameRow, kFieldColumn + 7);  // the last of its 8 characters
            }
            if (i == 2) {
                after_fore = h().fg(kNameRow, kFieldColumn);
                after_back = h().bg(kNameRow, kFieldColumn);
            }
        });
        EXPECT_EQ(setup("{DOWN}{DOWN}x"), 3) << c.colour_mode;
        EXPECT_EQ(fore, c.fore) << c.colour_mode;
        EXPECT_EQ(back, c.back) << c.colour_mode;
        // Finished, the field has the screen's value colours back.
        EXPECT_EQ(after_fore, 15) << c.colour_mode;
        EXPECT_EQ(after_back, c.colour_mode == 1 ? 3 : 0) << c.colour_mode;
    }
}

TEST_F(SetupTextFields, F8EndsTheProgramBeforeTheTypedTextIsTaken) {
    EXPECT_EQ(setup("x:{F8}x"), 0);
    EXPECT_EQ(h().keys_given(), 4u);
    EXPECT_EQ(common::shared().DataPath, "D:\\");
    EXPECT_EQ(setup("{DOWN}shop{F8}x"), 0);
    EXPECT_EQ(common::shared().DataFileName, kitchen_test::kStore);
    EXPECT_FALSE(std::filesystem::exists(prog() / "KITCHEN.DAT"));
}


}  // namespace
