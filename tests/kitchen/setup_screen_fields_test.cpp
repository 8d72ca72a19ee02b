// The two text fields of the KITCHEN SETUP screen (PATH and store file name) one by one:
// the keys that end them and where each goes, the keys that leave them open, their width,
// capitals and colours, and [F8] ending the program before the field is finished.
#include <filesystem>
#include <string>

#include "common/shared.h"
#include "console/dospath.h"
#include "kitchen/setup_printing.h"
#include "kitchen/state.h"
#include "kitchen_fixture.h"

namespace {

using kitchen_test::KitchenTest;
namespace opt = kitchen::opt;

constexpr int kPathRow = 3, kNameRow = 5, kFieldColumn = 5;

class SetupTextFields : public KitchenTest {
protected:
    SetupTextFields() {
        con::map_drive('D', data().path());
        auto& sh = common::shared();
        sh.DataPath = "D:\\";
        sh.DataFileName = kitchen_test::kStore;
        kitchen::state().KitchenOptions[opt::LinesPerPage] = 60;
    }
    int setup(const std::string& keys) {
        return run(keys, [] { kitchen::KitchenSetup(); });
    }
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
