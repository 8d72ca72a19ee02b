// The opening screens with receive's profile and texts: the welcome screen of each mode,
// and the block letters and introductions that fit their screens.
#include <gtest/gtest.h>

#include <string>

#include "common/opening.h"
#include "common/profile.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "console/console.h"
#include "receive/main_flow.h"
#include "receive/state.h"
#include "support/harness.h"
#include "support/program_test.h"

namespace {

class ReceiveOpening : public testing_support::ProgramTest {
protected:
    ReceiveOpening() { restart(); }
    // Every test starts from ChooseMode with an empty command line; WelcomeInInventoryMode calls
    // ChooseMode again to switch.
    void set_program() override {
        receive::SetUpProgram();
        receive::ChooseMode("");
    }

    // The bytes of `count` cells of a row from `column` on.
    std::string at(int row, int column, size_t count) const {
        // Columns count from 1, so column c is byte c - 1 of the row.
        return h().row_bytes(row).substr(static_cast<size_t>(column - 1), count);
    }
    bool text_at(int row, int column, const std::string& text) const {
        return at(row, column, text.size()) == text;
    }
};

TEST_F(ReceiveOpening, WelcomeInColour) {
    h().keys("{ENTER}");
    // ENTER is the only key given; WelcomeScreen returns 0 once it has been read.
    EXPECT_EQ(h().run([] { common::WelcomeScreen(); }), 0);
    const std::string title = "\xB9 Welcome to 'Quandel' \xCC";
    EXPECT_TRUE(text_at(2, 25, title));
    EXPECT_EQ(h().ch(1, 25), 201);
    EXPECT_EQ(h().ch(1, 48), 187);
    EXPECT_EQ(h().ch(1, 50), 220);
    EXPECT_EQ(h().attr(1, 50), 0x78);
    EXPECT_EQ(h().ch(2, 3), 201);  // the main window's frame, broken by the tab
    EXPECT_TRUE(text_at(4, 5, "This program records the merchandise"));
    EXPECT_EQ(h().fg(4, 5), 11);
    EXPECT_TRUE(text_at(3, 9, "Version VEXO"));
    EXPECT_TRUE(text_at(3, 58, "Revised 7-4-17"));
    EXPECT_TRUE(text_at(22, 17, "[TAB] = B & W display."));
    EXPECT_TRUE(text_at(23, 21, "[ESC] = Quit."));
    EXPECT_TRUE(text_at(22, 57, "Press [RETURN] or"));
    EXPECT_TRUE(text_at(23, 57, "[ENTER] to start."));
    EXPECT_EQ(h().ch(21, 79), 219);
    EXPECT_EQ(h().fg(21, 79), 8);
    EXPECT_EQ(h().bg(22, 10), 4);
    EXPECT_EQ(h().bg(22, 60), 5);
    EXPECT_EQ(h().bg(10, 40), 1);
}

TEST_F(ReceiveOpening, WelcomeInInventoryMode) {
    receive::ChooseMode("INV");
    h().keys("{ENTER}");
    h().run([] { common::WelcomeScreen(); });
    EXPECT_TRUE(text_at(2, 25, "\xB9 Welcome to 'Tessmark' \xCC"));
    // The inventory title is one character longer, so the tab's end moves from column 50 to 51.
    EXPECT_EQ(h().ch(1, 51), 220);  // the tab is one wider
    // In inventory mode row 4 is blank and the introduction starts one row lower, on row 5.
    EXPECT_EQ(at(4, 5, 72), std::string(72, ' '));
    EXPECT_TRUE(text_at(5, 5, "This program records a physical inventory"));
}

TEST_F(ReceiveOpening, ReceiveTextsFitTheirScreens) {
    // Accepts only lines made of spaces and the three byte values 219, 220 and 223.
    auto glyphs_only = [](const std::string& s) {
        for (unsigned char c : s)
            if (c != ' ' && c != 219 && c != 220 && c != 223) return false;
        return true;
    };
    for (const char* label : {"TITLE_RECEIVING", "TITLE_INVENTORY"}) {
        SCOPED_TRACE(label);
        common::text_restore(label);
        // Each title is read as ten lines: five of exactly 27 characters, then five of at most 75.
        for (int i = 0; i < 10; ++i) {
            const std::string line = common::text_read();
            EXPECT_TRUE(glyphs_only(line));
            if (i < 5) EXPECT_EQ(line.size(), 27u);
            else EXPECT_LE(line.size(), 75u);
        }
    }
    for (const char* label : {"WELCOME_RECEIVING", "WELCOME_INVENTORY"}) {
        SCOPED_TRACE(label);
        common::text_restore(label);
        // Each welcome text is sixteen lines, none longer than 73 characters.
        for (int i = 0; i < 16; ++i) EXPECT_LE(common::text_read().size(), 73u);
    }
    // None of the text reads left a console error behind.
    EXPECT_EQ(con::last_error(), 0);
}

}  // namespace
