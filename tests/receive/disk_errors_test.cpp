// The DISK ERROR dialog: its screen on page 2, the keys it takes, what each choice does,
// and the small notice of a console without further screen pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/profile.h"
#include "common/shared.h"
#include "console/console.h"
#include "receive/disk_errors.h"
#include "receive/state.h"
#include "support/harness.h"
#include "support/program_test.h"

namespace {

// Each test starts from a restarted program whose data drive is "C:" and whose disk error handler
// is installed, with a coloured work screen on page 0 to compare against.
class DiskErrorTest : public testing_support::ProgramTest {
protected:
    DiskErrorTest() {
        restart();
        DrawSomething();
    }
    void set_program() override {
        common::shared().DataDrive = "C:";
        receive::InstallDiskErrorHandler();
    }

    // A screen with text and colours to compare against afterwards.
    static void DrawSomething() {
        con::color_set(14, 3);
        con::cls_screen();
        // Each row has its own colour pair (r % 16 on r % 8) and starts one column further right,
        // so a dialog that drew over page 0 with one colour or offset would be caught.
        for (int r = 1; r <= 24; ++r) {
            con::locate_cursor(r, 1 + r);
            con::color_set(r % 16, r % 8);
            con::print_text("row " + std::to_string(r) + " of the work screen");
        }
        // The cursor is left hidden at row 5, column 7, so the dialog's own cursor changes show up
        // afterwards.
        con::locate_cursor(5, 7);
        con::cursor_visible(false);
    }
    // All 25 rows by 80 columns of page 0, character and attribute, in row order, for SameCells.
    static std::vector<con::Cell> Page0() {
        std::vector<con::Cell> cells;
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c)
                cells.push_back(
                    {con::screen().cell_char(0, r, c), con::screen().cell_attr(0, r, c)});
        return cells;
    }
    // Runs the dialog alone and returns its choice.
    int Choice(const std::string& keys) {
        // Stays -1 when the dialog never returns, as when the run ends the program.
        int choice = -1;
        EXPECT_EQ(run(keys, [&] { choice = receive::DiskErrorChoice(); }), 0);
        return choice;
    }
};

// Lists of different lengths count as different, before any cell is compared.
bool SameCells(const std::vector<con::Cell>& a, const std::vector<con::Cell>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].ch != b[i].ch || a[i].attr != b[i].attr) return false;
    return true;
}

TEST_F(DiskErrorTest, DrawsOnPageTwoAndLeavesTheScreenAsItWas) {
    common::shared().DataDrive = "B:";
    const auto before = Page0();
    std::string shown;
    int visual = -1;
    // The hook runs while the dialog waits for its key, so it catches the dialog's text and the
    // page being shown, which are gone once it returns.
    h().on_key([&](size_t) {
        shown = h().screen();
        visual = con::screen().visual_page();
    });
    EXPECT_EQ(Choice("2"), 2);

    EXPECT_EQ(visual, 2);
    EXPECT_NE(shown.find("DISK ERROR - - Possible causes"), std::string::npos);
    EXPECT_NE(shown.find("No such disk drive (B:)"), std::string::npos);
    EXPECT_NE(shown.find("The file 'COMMAND.COM' not on the disk or bad"), std::string::npos);
    EXPECT_EQ(shown.find("Drive not ready"), std::string::npos);  // the first cause is not shown
    EXPECT_NE(shown.find("4. Problem unknown or insurmountable, quit program."), std::string::npos);

    // After the choice, page 0 holds exactly the work screen, and both the shown and the active
    // page are back at 0.
    EXPECT_TRUE(SameCells(before, Page0()));
    EXPECT_EQ(con::screen().visual_page(), 0);
    EXPECT_EQ(con::screen().active_page(), 0);
    // Three error sounds: 1500 Hz and 1000 Hz each time.
    EXPECT_EQ(h().tones(), (std::vector<double>{1500, 1000, 1500, 1000, 1500, 1000}));
}

TEST_F(DiskErrorTest, WithoutADataDriveItNamesTheWorkingFoldersDrive) {
    // The start-up probe found no drive: its listing could not be written.
    common::shared().DataDrive = "";
    // With no data drive, the drive letter comes from the mapping of the current folder, here F,
    // and DataDrive is left empty.
    con::map_drive('F', std::filesystem::current_path().string());
    std::string shown;
    h().on_key([&](size_t) { shown = h().screen(); });
    EXPECT_EQ(Choice("2"), 2);
    EXPECT_NE(shown.find("No such disk drive (F:)"), std::string::npos);
    EXPECT_EQ(common::shared().DataDrive, "");
}

TEST_F(DiskErrorTest, TheDialogsLayoutAndColours) {
    Choice("1");
    // Page 2 keeps the dialog as it was drawn.
    auto& s = con::screen();
    EXPECT_EQ(s.cell_char(2, 2, 16), 201);      // frame of box 1 at column C + 1
    // The high nibble of an attribute is its background, so >> 4 compares only the background
    // colour.
    EXPECT_EQ(s.cell_attr(2, 3, 15) >> 4, 4);   // box 1 on red
    EXPECT_EQ(s.cell_attr(2, 3, 67) >> 4, 0);   // its right shadow
    EXPECT_EQ(s.cell_attr(2, 16, 17) >> 4, 0);  // its bottom shadow
    EXPECT_EQ(s.cell_attr(2, 2, 67) >> 4, s.cell_attr(0, 2, 67) >> 4);  // none on row R
    EXPECT_EQ(s.row_text(2, 6).substr(17, 18), "No such disk drive");
    EXPECT_EQ(s.row_text(2, 14).substr(17, 4), "The ");
    EXPECT_EQ(s.cell_attr(2, 19, 14), 0x1F);  // choices in 15 on 1
    EXPECT_EQ(s.row_text(2, 19).substr(13, 40), "1. Problem is fixed, resume disk access.");
}

TEST_F(DiskErrorTest, OnlyTheDigitsOneToFourEndIt) {
    // The string holds twelve keys: the first eleven are ignored and the 3 ends the dialog, which
    // is why all twelve are taken.
    EXPECT_EQ(Choice("{ESC}{ENTER}a0 5.9{F1}{F2}{DOWN}3"), 3);
    EXPECT_EQ(h().keys_given(), 12u);
    EXPECT_FALSE(h().shows("ESC = Quit"));  // F2 opened no calculator
}

TEST_F(DiskErrorTest, ADigitTypedBeforeTheDialogIsTheChoice) {
    // With an empty script, the only key the dialog can take is the one already waiting in the
    // keyboard buffer.
    con::keyboard().push("4");
    EXPECT_EQ(Choice(""), 4);
}

TEST_F(DiskErrorTest, ChoiceOneAndTwoGoOnWithTheChoiceInErrorFlag) {
    for (const int choice : {1, 2}) {
        int returned = 0;
        // Colours 14 on 3 are set before each run, so 0 on 7 afterwards shows that the dialog sets
        // them itself rather than keeping them.
        con::color_set(14, 3);
        EXPECT_EQ(run(std::to_string(choice), [&] { returned = receive::DiskErrorDialog(); }), 0);
        EXPECT_EQ(returned, choice);
        EXPECT_EQ(common::shared().ErrorFlag, choice);
        EXPECT_TRUE(h().cursor_visible());
        EXPECT_EQ(con::screen().foreground(), 0);
        EXPECT_EQ(con::screen().background(), 7);
    }
}

TEST_F(DiskErrorTest, ChoiceThreeRestartsInTheModeItRunsIn) {
    EXPECT_EQ(run("3", [] { receive::DiskErrorDialog(); }), 0);
    EXPECT_TRUE(h().exit_info().restart);
    EXPECT_TRUE(h().exit_info().exec_args.empty());

    // With InventoryMode 0 the restart has no arguments; set to 1, it restarts with the single
    // argument "INV".
    receive::state().InventoryMode = 1;
    EXPECT_EQ(run("3", [] { receive::DiskErrorDialog(); }), 0);
    EXPECT_TRUE(h().exit_info().restart);
    EXPECT_EQ(h().exit_info().exec_args, std::vector<std::string>{"INV"});
}

TEST_F(DiskErrorTest, ChoiceFourEndsWithTheConsolesPrompt) {
    bool returned = false;
    // The 4 ends the program; the x answers the console's "Press any key to continue", and the
    // lambda never reaches its second line.
    EXPECT_EQ(run("4x",
                  [&] {
                      receive::DiskErrorDialog();
                      returned = true;
                  }),
              0);
    EXPECT_FALSE(returned);
    EXPECT_FALSE(h().exit_info().restart);
    EXPECT_TRUE(h().exit_info().exec_program.empty());
    EXPECT_TRUE(h().shows("Press any key to continue"));
}

TEST_F(DiskErrorTest, EveryFailingStepUnderTheHandlerShowsTheDialog) {
    int dialogs = 0;
    h().on_key([&](size_t) { dialogs += h().shows("DISK ERROR") ? 1 : 0; });
    // The 2 answers the first failed open and the 1 answers the second, so ErrorFlag holds the
    // last choice.
    EXPECT_EQ(run("21",
                  [] {
                      common::arm_disk_error_handler();
                      con::file_open(1, "NOSUCH1.DAT", con::OpenMode::Input);
                      con::file_open(1, "NOSUCH2.DAT", con::OpenMode::Input);
                      common::disarm_handlers();
                  }),
              0);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(common::shared().ErrorFlag, 1);
}

// Without further screen pages the small notice's key is the choice.
TEST_F(DiskErrorTest, WithoutScreenPagesTheNoticesKeyIsTheChoice) {
    // With one screen page and NoVideoPages set, the small notice (spelt with two spaces) is shown
    // in place of the dialog.
    con::screen().set_page_count(1);
    common::shared().NoVideoPages = 1;
    struct Case {
        const char* key;
        int choice;
    };
    // The digits 1 to 4 give themselves; any other key, 5 and function keys included, gives 2.
    for (const Case& c : {Case{"1", 1}, Case{"2", 2}, Case{"3", 3}, Case{"4", 4}, Case{"5", 2},
                          Case{"x", 2}, Case{"{ENTER}", 2}, Case{"{ESC}", 2}, Case{"{F1}", 2}}) {
        bool saw_notice = false;
        h().on_key([&](size_t) { saw_notice = h().shows("DISK  ERROR"); });
        EXPECT_EQ(Choice(c.key), c.choice) << c.key;
        EXPECT_TRUE(saw_notice) << c.key;
    }
}

TEST_F(DiskErrorTest, WithoutScreenPagesAnOtherKeyStopsTheDiskAccess) {
    con::screen().set_page_count(1);
    common::shared().NoVideoPages = 1;
    int returned = 0;
    // Through DiskErrorDialog, an other key both returns 2 and sets ErrorFlag to 2, as choice 2
    // does on the full dialog.
    EXPECT_EQ(run("{ENTER}", [&] { returned = receive::DiskErrorDialog(); }), 0);
    EXPECT_EQ(returned, 2);
    EXPECT_EQ(common::shared().ErrorFlag, 2);
}

}  // namespace
