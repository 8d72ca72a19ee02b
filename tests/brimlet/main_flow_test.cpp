// The pole display's start, opening screens, quick start and mode menu, run through
// brimlet_main as the program runs them, and its forms of the shared screens.
#include "brimlet/brimlet_main.h"
#include "brimlet/mode_menu.h"
#include "brimlet/state.h"
#include "brimlet_fixture.h"
#include "common/choicelist.h"
#include "common/fieldedit.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "console/screen.h"

namespace brimlet_test {
namespace {

using testing_support::path_dat;

// Each test drives the program through `run` and checks the screen text recorded before each key,
// looking it up by the key's index.
class MainFlowTest : public BrimletTest {
protected:
    // The whole program with `keys`; the screen text before each key.
    int start(const std::string& keys) {
        // Clearing keeps index i pointing at the screen before key i of this run only;
        // StoredModesOfSixAndAboveStartModeZero calls `start` once per mode.
        screens_.clear();
        // The hook runs before each key is given, so pushing in call order makes screens_[i] the
        // text that key i met.
        h().on_key([this](size_t) { screens_.push_back(h().screen()); });
        // `run` returns the program's exit status, and every test asserts it is 0.
        return run(keys, [] { brimlet::brimlet_main(); });
    }
    // Reports false, not an error, when the run ended before key `key`. The text is found as a
    // substring, so part of a line is enough.
    bool shown_before(size_t key, const std::string& text) const {
        return key < screens_.size() && screens_[key].find(text) != std::string::npos;
    }
    std::vector<std::string> screens_;
};

TEST_F(MainFlowTest, ARegularStartShowsTheOpeningScreensAndTheMenu) {
    // Screens by index: 0 the banner before "x", 1 to 3 the welcome screen before TAB, 9 and
    // ENTER, and 4 the menu before ESC.
    ASSERT_EQ(start("x{TAB}9{ENTER}{ESC}"), 0);
    EXPECT_TRUE(shown_before(0, "Press [TAB] for quick start,"));
    EXPECT_TRUE(shown_before(0, "or any other key for regular start."));
    EXPECT_TRUE(shown_before(1, "╣ Welcome to 'Serrowin'╠"));
    EXPECT_TRUE(shown_before(1, "Version VEXO-2"));
    EXPECT_TRUE(shown_before(1, "Revised 1-16-17"));
    // Unlike the banner, the welcome screen gives no hint for TAB.
    EXPECT_FALSE(shown_before(1, "[TAB] ="));
    EXPECT_TRUE(shown_before(3, "Welcome to 'Serrowin'"));  // TAB and 9 do nothing there
    EXPECT_TRUE(shown_before(4, "ENTER SCREEN MODE"));
    EXPECT_TRUE(shown_before(4, "NO PATH HAS BEEN SET"));
    EXPECT_TRUE(h().shows("Goodbye."));
    EXPECT_EQ(read_file(work("PATH.DAT")), "");  // created by the menu's read
}

// The title is sampled at index 1, the welcome screen, and the menu text at index 2, the menu
// before ESC; each sample is taken by row and column.
TEST_F(MainFlowTest, TheWelcomeTitleTabIsCentredAndTheMenuDrawn) {
    // With a 7-character folder stored, the menu prints it at column 36, the column
    // CentredColumn(7) gives.
    testing_support::write_path_dat(work("PATH.DAT"), path_dat("C:\\POS\\"));
    std::vector<int> title;
    std::string menu;
    h().on_key([&](size_t i) {
        if (i == 1)
            title = {h().ch(2, 28), h().ch(2, 51), h().ch(1, 53), h().ch(1, 28), h().ch(3, 51)};
        if (i == 2)
            menu = text_at(2, 30, 17) + "|" + text_at(22, 10, 22) + "|" + text_at(23, 36, 7) + "|" +
                   text_at(21, 6, 2) + "|" + text_at(21, 73, 1) + "|" + text_at(4, 8, 20);
    });
    ASSERT_EQ(run("x{ENTER}{ESC}", [] { brimlet::brimlet_main(); }), 0);
    EXPECT_EQ(title, (std::vector<int>{185, 204, 220, 201, 188}));
    EXPECT_EQ(menu, "ENTER SCREEN MODE|The current PATH is...|C:\\POS\\|╟─|╢| 1. 6 line display, ");
}

// The expected columns fit 40 minus half the length, with halves rounded to even: 20 gives 30, 7
// gives 40-4=36, 5 gives 40-2=38, and 61 gives 40-30=10.
TEST_F(MainFlowTest, CentredPathColumns) {
    EXPECT_EQ(brimlet::CentredColumn(20), 30);
    EXPECT_EQ(brimlet::CentredColumn(7), 36);
    EXPECT_EQ(brimlet::CentredColumn(5), 38);
    EXPECT_EQ(brimlet::CentredColumn(60), 10);
    EXPECT_EQ(brimlet::CentredColumn(61), 10);
}

TEST_F(MainFlowTest, TabOnTheBannerStartsTheStoredModeAtOnce) {
    // Mode 3 stored: the list runs at once, without the welcome screen or the menu.
    testing_support::write_path_dat(work("PATH.DAT"), path_dat("REG\\", 3));
    testing_support::ring_pole_item(reg("POLE.DAT"),
                                    testing_support::pole_lines("QUICK", "START", 1));
    // The wait lets the list read POLE.DAT before the first ESC. That ESC leads to the menu at
    // index 2, and the second ESC ends the program.
    ASSERT_EQ(start("{TAB}{WAIT 0.1}{ESC}{ESC}"), 0);
    // The first line is padded to 20 columns before the second: "QUICK" and 15 blanks.
    EXPECT_TRUE(shown_before(1, "QUICK               START"));
    EXPECT_FALSE(shown_before(1, "Welcome to"));
    EXPECT_TRUE(shown_before(2, "ENTER SCREEN MODE"));
}

// The item's counter stays 7 throughout and nothing is rung between the two visits, yet the list
// draws the pair each time it is entered.
TEST_F(MainFlowTest, ChoosingTheListAgainDrawsTheCurrentPairAtOnce) {
    testing_support::write_path_dat(work("PATH.DAT"), path_dat("REG\\"));
    testing_support::ring_pole_item(reg("POLE.DAT"),
                                    testing_support::pole_lines("SAME", "ITEM", 7));
    ASSERT_EQ(start("x{ENTER}3{ENTER}{WAIT 0.1}{ESC}3{ENTER}{WAIT 0.1}{ESC}{ESC}"), 0);
    // Keys 4 and 7 are the ESCs that leave the list: both times the pair was drawn.
    EXPECT_TRUE(shown_before(4, "SAME                ITEM"));
    EXPECT_TRUE(shown_before(5, "ENTER SCREEN MODE"));
    EXPECT_TRUE(shown_before(7, "SAME                ITEM"));
    EXPECT_EQ(brimlet::state().LastCounter, 0);  // the menu's reset
}

TEST_F(MainFlowTest, TabWithoutASettingsFileIsARegularStart) {
    // With no PATH.DAT, the TAB acts as any other key, so index 1 is the welcome screen.
    ASSERT_EQ(start("{TAB}{ENTER}{ESC}"), 0);
    EXPECT_TRUE(shown_before(1, "Welcome to 'Serrowin'"));
    EXPECT_EQ(brimlet::state().QuickStart, 0);  // the menu's reset
}

TEST_F(MainFlowTest, StoredModesOfSixAndAboveStartModeZero) {
    // 0 and the out-of-range 6 and 255 all lead to the same mode, shown by a first line break at
    // column 40.
    for (int mode : {0, 6, 255}) {
        // restart() gives each mode a fresh harness and state, so no file or screen carries over
        // from the previous mode.
        restart();
        testing_support::write_path_dat(work("PATH.DAT"), path_dat("REG\\", mode));
        ASSERT_EQ(start("{TAB}x{ESC}{ESC}"), 0) << mode;
        EXPECT_EQ(screens_.at(1).find('\n'), 40u) << mode;  // the 40-column screen
    }
}

TEST_F(MainFlowTest, TheMenuKeys) {
    // ESC with item 3 highlighted: the program ends at once; F3 shows the list again.
    std::vector<int> highlights;
    h().on_key([&](size_t i) {
        // From key 2, the first key at the menu: DOWN moves 1 to 2 to 3. F3, 0, blank, '.', '#'
        // and 'q' leave 3. UP gives 2, TAB 9, BS 8, and the digit 5 jumps to 5.
        if (i >= 2) highlights.push_back(brimlet::state().DisplayMode);
    });
    ASSERT_EQ(
        run("x{ENTER}{DOWN}{DOWN}{F3}0 .#q{UP}{TAB}{BS}5{F11}", [] { brimlet::brimlet_main(); }),
        0);
    EXPECT_EQ(highlights, (std::vector<int>{1, 2, 3, 3, 3, 3, 3, 3, 3, 2, 9, 8, 5}));
    // After the final F11, MenuKey is 27 while the digit's highlight of 5 stays in DisplayMode.
    EXPECT_EQ(brimlet::state().MenuKey, 27);
    EXPECT_EQ(brimlet::state().DisplayMode, 5);
    EXPECT_TRUE(h().shows("Goodbye."));
    // None of the ignored keys beeps.
    EXPECT_EQ(beeps(), 0);
}

TEST_F(MainFlowTest, UpAndDownWrapAroundTheMenu) {
    std::vector<int> highlights;
    h().on_key([&](size_t i) {
        if (i >= 2) highlights.push_back(brimlet::state().DisplayMode);
    });
    ASSERT_EQ(run("x{ENTER}{UP}{DOWN}9{ENTER}", [] { brimlet::brimlet_main(); }), 0);
    // UP on item 1 wraps to 9 and DOWN wraps back to 1. The digit 9 then highlights 9, and ENTER
    // on 9 ends the program.
    EXPECT_EQ(highlights, (std::vector<int>{1, 9, 1, 9}));
    EXPECT_TRUE(h().shows("Goodbye."));
}

TEST_F(MainFlowTest, AChoiceListDigitOnAnEmptyItemBeepsOnce) {
    std::vector<std::string> items{"", "ONE", "", "THREE"};
    int sel = 1, key = 0;
    // Items 0 and 2 are empty. The digit 2 beeps once, and after DOWN the selection is 3. ESC
    // leaves key at 27.
    ASSERT_EQ(run("2{DOWN}{ESC}", [&] { common::ChooseFromList(2, 8, 3, items, 2, sel, key, 0); }),
              0);
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(sel, 3);
    EXPECT_EQ(key, 27);
}

// Each case's ending is the key code that closed the edit: 13 for ENTER, 315 for F2, 375 for
// ALT+1, 386 for ALT+=, 133 for F11, and 8 for BS on an empty field.
TEST_F(MainFlowTest, TheFieldEditorsForm) {
    struct Case {
        std::string keys;
        int ending;
        std::string text;
    };
    const Case cases[] = {
        {"c:\\pos\\{ENTER}", 13, "c:\\pos\\"},
        {"ab{F2}", 315, "ab"},
        {"ab{ALT+1}", 375, "ab"},
        {"ab{ALT+=}", 386, "ab"},
        {"{F11}", 133, ""},
        {"ab{F11}{ENTER}", 13, ""},
        {"abcdef{BS}{ENTER}", 13, "abcde"},
        {"{BS}", 8, ""},
    };
    for (const Case& c : cases) {
        restart();
        std::string text, command, save;
        int ending = 0, colour = 1;
        common::FieldSettings s{};
        // The two calls share ending, text, settings and save; the settings are filled only
        // between them.
        ASSERT_EQ(run(c.keys,
                      [&] {
                          command = "JU";
                          common::EditField(command, ending, 10, 12, colour, text, "", s, save);
                          // One editable row, 60 characters long and 60 wide, with background 3
                          // and foreground 15.
                          s[common::slot::Editable] = 1;
                          s[common::slot::Rows] = 1;
                          s[common::slot::MaxLength] = 60;
                          s[common::slot::RowWidth] = 60;
                          s[common::slot::FieldBack] = 3;
                          s[common::slot::FieldFore] = 15;
                          command.clear();
                          common::EditField(command, ending, 10, 12, colour, text, "", s, save);
                      }),
                  0)
            << c.keys;
        EXPECT_EQ(ending, c.ending) << c.keys;
        // The text is compared after trimming, so any blanks padded to the field's width do not
        // count.
        EXPECT_EQ(common::TrimBlanks(text), c.text) << c.keys;
        EXPECT_EQ(con::screen().cursor_start(), 10) << c.keys;
        EXPECT_EQ(con::screen().cursor_stop(), 12) << c.keys;
    }
}

TEST_F(MainFlowTest, TheGoodbyeEndsAfterTwoSecondsWithoutAPrompt) {
    const double start_time = h().clock().absolute_seconds();
    ASSERT_EQ(start("x{ENTER}9{ENTER}"), 0);
    // Measured on the harness clock: the goodbye holds at least two seconds and ends by itself.
    EXPECT_GE(h().clock().absolute_seconds() - start_time, 2.0);
    EXPECT_FALSE(h().shows("Press any key to continue"));
    EXPECT_TRUE(h().shows("Goodbye."));
}

}  // namespace
}  // namespace brimlet_test
