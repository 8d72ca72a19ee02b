// The station's start-up, opening screens, setup menu and stock-number mode, run through
// lookup_main as the program runs them.
#include "lookup/lookup_main.h"

#include "common/shared.h"
#include "lookup/setup_menu.h"
#include "lookup/state.h"
#include "lookup_fixture.h"

namespace lookup_test {
namespace {

// screens_[k] holds the whole screen as it stood before key k.
class MainFlowTest : public LookupTest {
protected:
    // The whole program with `keys`; the screen text before each key.
    int start(const std::string& keys) {
        screens_.clear();
        h().on_key([this](size_t) { screens_.push_back(h().screen()); });
        return run(keys, [] { lookup::lookup_main(); });
    }
    // A key index past the keys consumed gives false rather than reading past the end.
    bool shown_before(size_t key, const std::string& text) const {
        return key < screens_.size() && screens_[key].find(text) != std::string::npos;
    }
    std::vector<std::string> screens_;
};

// x passes "Press any key.", ENTER takes the menu's first item, ESC leaves to Goodbye, and x ends.
// With no settings file at the start, an empty one is left behind.
TEST_F(MainFlowTest, ANewStationStartsInColourAndLeavesAnEmptySettingsFile) {
    ASSERT_EQ(start("x{ENTER}{ESC}x"), 0);
    EXPECT_TRUE(shown_before(0, "Press any key."));
    EXPECT_TRUE(shown_before(1, "Welcome to 'Zephlin'"));
    EXPECT_TRUE(shown_before(1, "Revised 4-29-17"));
    EXPECT_TRUE(shown_before(1, "[TAB] = B & W display."));
    EXPECT_TRUE(shown_before(2, "1. Go to lookup screen."));
    EXPECT_TRUE(shown_before(3, "Goodbye."));
    EXPECT_TRUE(file_present(work("LOOKUP.DAT")));
    EXPECT_EQ(read_file(work("LOOKUP.DAT")), "");
}

TEST_F(MainFlowTest, TheWelcomeScreensKeys) {
    // TAB and 9 switch the look (drawn anew each time); F1, F12, Alt+1 and letters do not.
    ASSERT_EQ(start("x{TAB}9{F1}{F12}{ALT+1}q3{TAB}{F11}x"), 0);
    // Keys run x(0), TAB(1), 9(2), …, TAB(8), F11(9), x(10). Screen 2 follows the first TAB,
    // screens 3 to 8 follow the 9, and screen 9 follows the second TAB.
    EXPECT_TRUE(shown_before(2, "[TAB] = Color display."));
    for (size_t k = 3; k <= 8; ++k) EXPECT_TRUE(shown_before(k, "[TAB] = B & W display.")) << k;
    EXPECT_TRUE(shown_before(9, "[TAB] = Color display."));
    EXPECT_TRUE(shown_before(10, "Goodbye."));  // F11 acts as ESC
    EXPECT_EQ(common::shared().ColorMode, 0);
    EXPECT_EQ(common::shared().MonoForeground, 7);
}

// restart() makes each code be read anew at start-up. Only 2 and 3 are kept; 0, 4 and 255 fall
// back to mode 1, and the path is read in every case.
TEST_F(MainFlowTest, TheModeIsReadAtStartUp) {
    for (int code : {0, 2, 3, 4, 255}) {
        write_settings({kDataPath, kStore, code});
        restart();
        ASSERT_EQ(start("x{ENTER}{ESC}x"), 0);
        EXPECT_EQ(lookup::state().StockNumberMode, code == 2 || code == 3 ? code : 1) << code;
        EXPECT_EQ(common::shared().DataPath, kDataPath);
    }
}

// TAB, F1 and F10 leave the highlight on item 1. Five DOWNs reach item 6, and ENTER there ends the
// program, so Goodbye shows only before key 11.
TEST_F(MainFlowTest, TheMenuEndsOnEscOrSixAndIgnoresOtherKeys) {
    ASSERT_EQ(start("x{ENTER}{TAB}{F1}{F10}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{ENTER}x"), 0);
    EXPECT_TRUE(shown_before(11, "Goodbye."));
    EXPECT_TRUE(shown_before(10, "1. Go to lookup screen."));
}

TEST_F(MainFlowTest, BackFromAScreenTheMenuHighlightsItemOne) {
    ASSERT_EQ(start("x{ENTER}4{ENTER}{ESC}{ENTER}{ESC}{ESC}x"), 0);
    // Item 4 chosen, ESC in the mode list, then ENTER takes item 1 (the lookup screen's
    // missing PATH message), and ESC there is its key.
    EXPECT_TRUE(shown_before(4, "When looking for an item search..."));
    EXPECT_TRUE(shown_before(6, "You have not yet entered a correct PATH or FILENAME"));
}

class ModeListTest : public LookupTest {
protected:
    int choose(const std::string& keys) {
        return run(keys, [] { lookup::ChooseStockNumberMode(); });
    }
};

// Each case starts at its own mode and checks that the settings file is written back with only the
// mode changed. UP from mode 1 wraps to 3. Here F11 takes the highlight like ENTER, TAB, F5 and 9,
// while ESC keeps the mode.
TEST_F(ModeListTest, EscKeepsTheModeAndOtherEndingKeysTakeTheHighlight) {
    write_settings({kDataPath, kStore, 1, "ABCDEFGH", "xyz"});
    const struct {
        const char* keys;
        int start, mode;
    } cases[] = {{"{DOWN}{ENTER}", 1, 2}, {"{DOWN}{ESC}", 1, 1}, {"{UP}{TAB}", 1, 3},
                 {"{F5}", 3, 3},          {"{F11}", 2, 2},       {"{DOWN}9", 2, 3}};
    for (const auto& c : cases) {
        lookup::state().StockNumberMode = c.start;
        ASSERT_EQ(choose(c.keys), 0) << c.keys;
        EXPECT_EQ(lookup::state().StockNumberMode, c.mode) << c.keys;
        EXPECT_EQ(
            read_file(work("LOOKUP.DAT")),
            testing_support::lookup_settings_bytes({kDataPath, kStore, c.mode, "ABCDEFGH", "xyz"}))
            << c.keys;
    }
}

TEST_F(ModeListTest, TheCurrentModeIsHighlightedOnEntry) {
    lookup::state().StockNumberMode = 3;
    int highlighted = 0;
    h().on_key([&](size_t) {
        // Rows 12, 14 and 16 hold modes 1 to 3, and background 3 at column 21 marks the
        // highlighted one. Mode 3 is therefore expected on row 16.
        for (int row : {12, 14, 16})
            if (h().bg(row, 21) == 3) highlighted = row;
    });
    ASSERT_EQ(choose("{ENTER}"), 0);
    EXPECT_EQ(highlighted, 16);
}

}  // namespace
}  // namespace lookup_test
