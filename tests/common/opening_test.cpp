/*
 * Tests the opening screens, BannerScreen, WelcomeScreen and GoodbyeExit, against the small text
 * block `kTestBlock`, with profile texts set by the fixture. The banner reads its title lines from
 * wherever the caller has placed the text reader with `text_restore`, so the tests check both the
 * drawn cells and what the reader gives next. Each run is given queued keys and a virtual clock;
 * the tests then check cell bytes, attributes, keys used, tones and elapsed time. Profile options
 * switch the kitchen banner, the centred welcome title and the goodbye endings.
 */
#include "common/opening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/profile.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "console/console.h"
#include "support/harness.h"

namespace {

// Section T has ten title lines and then AFTER, so reading AFTER next proves the banner took
// exactly ten. Section K ends with an author column (23) and an author line, which the kitchen
// banner takes from the block; INTRO has sixteen lines for the welcome screen.
const char kTestBlock[] =
    "@T\n"
    "L1,L2,L3,L4,L5,L6,L7,L8,L9,L10,AFTER\n"
    "@K\n"
    "K1,K2,K3,K4,K5,K6,K7,K8,K9,K10,23,Author of the kitchen\n"
    "@INTRO\n"
    "I1,I2,I3,I4,I5,I6,I7,I8,I9,I10,I11,I12,I13,I14,I15,I16\n";

class Opening : public ::testing::Test {
protected:
    // The harness takes the starting time of its virtual clock; the subclass below passes one
    // second before midnight.
    explicit Opening(const std::string& clock = "12-15-2026 10:00:00") : h(clock) {
        // The texts of the program these screens are shown for.
        common::profile().opening.banner.author.text = "Written for the store register suite.";
        common::profile().opening.welcome.intro_label = "INTRO";
        common::text_load(kTestBlock);
    }

    // The bytes of `count` cells of a row from `column` on.
    std::string at(int row, int column, size_t count) const {
        // Columns are counted from 1, hence the offset of one.
        return h.row_bytes(row).substr(static_cast<size_t>(column - 1), count);
    }
    bool text_at(int row, int column, const std::string& text) const {
        return at(row, column, text.size()) == text;
    }

    testing_support::Harness h;
};

class OpeningNearMidnight : public Opening {
protected:
    OpeningNearMidnight() : Opening("12-15-2026 23:59:59") {}
};

// --- banner ---------------------------------------------------------------------------

TEST_F(Opening, BannerReadsTenTitleLinesFromTheCallersPosition) {
    std::string after;
    h.keys("{ESC}");  // any key ends it
    // The 0 returned by `h.run` shows the banner ended normally once ESC, like any key, was given.
    EXPECT_EQ(h.run([&] {
        common::text_restore("T");
        common::BannerScreen();
        after = common::text_read();
    }),
              0);
    EXPECT_EQ(after, "AFTER");
    // L1 to L5 go at column 28 on rows 4 to 8 and L6 to L10 at column 4 on rows 10 to 14.
    EXPECT_TRUE(text_at(4, 28, "L1"));
    EXPECT_TRUE(text_at(8, 28, "L5"));
    EXPECT_TRUE(text_at(10, 4, "L6"));
    EXPECT_TRUE(text_at(14, 4, "L10"));
    EXPECT_TRUE(text_at(15, 22, "Written for the store register suite."));
    EXPECT_TRUE(text_at(22, 34, "Press any key."));
    EXPECT_EQ(h.bg(1, 1), 7);
    EXPECT_EQ(h.attr(4, 28), 0x4F);  // red window, white text
    EXPECT_EQ(h.ch(3, 3), 201);      // frame one column in
    EXPECT_EQ(h.bg(22, 20), 4);
}

TEST_F(Opening, BannerInBlackAndWhiteDrawsFramesOnly) {
    common::shared().ColorMode = 0;
    h.keys("x");
    h.run([] {
        common::text_restore("T");
        common::BannerScreen();
    });
    // In black and white no backgrounds are painted, but the frame and the texts are still drawn.
    EXPECT_EQ(h.bg(1, 1), 0);
    EXPECT_EQ(h.bg(5, 10), 0);
    EXPECT_EQ(h.ch(3, 3), 201);
    EXPECT_TRUE(text_at(4, 28, "L1"));
}

TEST_F(Opening, BannerQuickStartFlagIsSetByTabOnly) {
    int quick = 0;
    h.keys("x");
    h.run([&] {
        common::text_restore("T");
        common::BannerScreen(quick);
    });
    // `quick` is reused across both runs, so the first run shows that a key other than TAB leaves
    // it at 0.
    EXPECT_EQ(quick, 0);
    h.keys("{TAB}");
    h.run([&] {
        common::text_restore("T");
        common::BannerScreen(quick);
    });
    EXPECT_EQ(quick, 1);
}

TEST_F(Opening, BannerOfTheKitchenTakesItsAuthorColumnFromTheBlockAndWaitsOutWakeUps) {
    auto& b = common::profile().opening.banner;
    b.set_mono = 15;
    b.set_foreground = true;
    b.title_label = "K";
    b.title_window = {3, 3, 75, 14, 1, 11, true};
    b.upper_column = 12;
    b.lower_column = 15;
    b.texts = {{16, 53, "\xB9This is Version VEXO\xCC"}};
    b.author = {15, 0, ""};
    b.author_in_block = true;
    b.author_column_in_block = true;
    b.prompt_window = {13, 21, 53, 3, 1, 11, true};
    b.hide_cursor = true;
    int wakes = 0;
    // The hook says the first key was only a wake-up, so the banner waits for a second one; that
    // is why both "a" and "b" are used.
    common::profile().opening.woken = [&] { return wakes++ == 0; };

    h.keys("ab");
    EXPECT_EQ(h.run([] { common::BannerScreen(); }), 0);
    EXPECT_EQ(h.keys_given(), 2u);
    // `set_mono` 15 is written to the shared MonoForeground.
    EXPECT_EQ(common::shared().MonoForeground, 15);
    EXPECT_TRUE(text_at(4, 12, "K1"));
    EXPECT_TRUE(text_at(10, 15, "K6"));
    // The author text and its column 23 both come from the K section, not from the profile.
    EXPECT_TRUE(text_at(15, 23, "Author of the kitchen"));
    EXPECT_TRUE(text_at(16, 53, "\xB9This is Version VEXO\xCC"));
    EXPECT_EQ(h.attr(5, 12), 0x1B);  // blue panel, light cyan text
    EXPECT_EQ(h.ch(3, 4), 201);      // the frame one column in
    EXPECT_EQ(h.ch(4, 78), 219);     // the panel's shadow
    EXPECT_FALSE(h.cursor_visible());
}

// --- welcome ----------------------------------------------------------------------------

TEST_F(Opening, TabSwitchesTheLookAndBack) {
    common::shared().MonoForeground = 15;
    h.keys("{TAB}{ENTER}");
    h.run([] { common::WelcomeScreen(); });
    // TAB switches to black and white and sets MonoForeground to 7, and the prompt then names the
    // other look; the second run switches back.
    EXPECT_EQ(common::shared().ColorMode, 0);
    EXPECT_EQ(common::shared().MonoForeground, 7);
    EXPECT_TRUE(text_at(22, 17, "[TAB] = Color display."));
    EXPECT_EQ(h.attr(22, 17), 0x07);
    EXPECT_EQ(h.bg(10, 40), 0);  // frames only

    h.keys("{TAB}{ENTER}");
    h.run([] { common::WelcomeScreen(); });
    EXPECT_EQ(common::shared().ColorMode, 1);
    EXPECT_TRUE(text_at(22, 17, "[TAB] = B & W display."));
}

TEST_F(Opening, OtherKeysLeaveTheWelcomeScreenAsItIs) {
    std::vector<std::string> screens;
    // A screen is saved as each of the five keys comes; all must be equal, and no tone may sound,
    // so these keys are ignored quietly.
    h.on_key([&](size_t) { screens.push_back(h.screen()); });
    h.keys("X{F5}5 {ENTER}");
    EXPECT_EQ(h.run([] { common::WelcomeScreen(); }), 0);
    ASSERT_EQ(screens.size(), 5u);
    for (const std::string& s : screens) EXPECT_EQ(s, screens.front());
    EXPECT_TRUE(h.tones().empty());
}

TEST_F(Opening, EscapeOnTheWelcomeScreenSaysGoodbye) {
    // ESC leads to the goodbye, and "x" answers its prompt.
    h.keys("{ESC}x");
    EXPECT_EQ(h.run([] { common::WelcomeScreen(); }), 0);
    EXPECT_TRUE(h.shows("Goodbye."));
    EXPECT_TRUE(h.shows("Press any key to continue"));
}

TEST_F(Opening, CentredTitleFullScreenKeyAndSetup) {
    auto& w = common::profile().opening.welcome;
    w.title = "Serrowin";
    w.title_close = "'";
    w.title_column = 0;
    w.fullscreen_key = 63;
    w.setup_key = 59;
    int setups = 0;
    w.setup = [&] { ++setups; };
    std::vector<bool> fullscreen;
    h.on_key([&](size_t) { fullscreen.push_back(con::screen().fullscreen()); });

    h.keys("{F5}{F5}{F1}{ENTER}");
    h.run([] { common::WelcomeScreen(); });
    // Full screen is read as each key comes: the first F5 turns it on and the second turns it off
    // again, while F1 runs the setup hook once.
    EXPECT_EQ(fullscreen, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(setups, 1);
    // L = 24, so the frame starts in column 40 - 12 = 28.
    EXPECT_TRUE(text_at(2, 28, "\xB9 Welcome to 'Serrowin'\xCC"));
    EXPECT_EQ(h.ch(1, 28), 201);
    EXPECT_EQ(h.ch(1, 53), 220);
}

TEST_F(Opening, WithoutTextsOfItsOwnAProgramShowsOnlyTheSharedOnes) {
    // With an empty profile, only the texts common to every program are shown; the author row
    // stays blank.
    common::profile() = {};
    h.keys("x");
    h.run([] {
        common::text_restore("T");
        common::BannerScreen();
    });
    EXPECT_TRUE(text_at(15, 22, std::string(37, ' ')));  // no author line
    EXPECT_TRUE(text_at(22, 34, "Press any key."));

    h.keys("{ENTER}");
    h.run([] {
        common::text_restore("INTRO");
        common::WelcomeScreen();
    });
    EXPECT_TRUE(text_at(2, 25, "\xB9 Welcome to '' \xCC"));
    EXPECT_TRUE(text_at(3, 9, "Version VEXO"));
    EXPECT_TRUE(text_at(3, 58, std::string(14, ' ')));  // no revision text
    EXPECT_TRUE(text_at(4, 5, "I1"));
    EXPECT_TRUE(text_at(23, 21, "[ESC] = Quit."));
    EXPECT_TRUE(text_at(22, 57, "Press [RETURN] or"));
    EXPECT_TRUE(text_at(23, 57, "[ENTER] to start."));
}

// --- good-bye ---------------------------------------------------------------------------

TEST_F(Opening, GoodbyeShowsItsWindowForTwoSecondsThenEnds) {
    // Elapsed time is measured on the virtual clock, so the two-second wait takes no real time.
    const double start = h.clock().seconds_since_midnight();
    h.keys("x");
    EXPECT_EQ(h.run([] {
        con::keyboard().push("a");  // a key typed meanwhile does not shorten the wait
        common::GoodbyeExit();
    }),
              0);
    const double gone = h.clock().seconds_since_midnight() - start;
    EXPECT_GE(gone, 2.0);
    EXPECT_LT(gone, 2.2);
    // The "a" typed during the wait was used by the end prompt, so the queued "x" is never given.
    EXPECT_EQ(h.keys_given(), 0u);  // the end prompt took the typed key
    EXPECT_TRUE(text_at(12, 36, "Goodbye."));
    EXPECT_EQ(h.bg(11, 25), 4);
    EXPECT_EQ(h.bg(1, 1), 7);
    EXPECT_TRUE(h.shows("Press any key to continue"));
}

TEST_F(OpeningNearMidnight, GoodbyeWaitEndsWhenTheClockWrapsAtMidnight) {
    h.keys("x");
    h.run([] { common::GoodbyeExit(); });
    // Starting at 23:59:59, the wait ends just after the clock wraps, less than half a second past
    // midnight, instead of running a full two seconds.
    EXPECT_LT(h.clock().seconds_since_midnight(), 0.5);
}

TEST_F(Opening, GoodbyeEndings) {
    common::profile().opening.goodbye.ending = common::GoodbyeEnding::AtOnce;
    // AtOnce shows the window and returns without a prompt, so no key has to be queued.
    EXPECT_EQ(h.run([] { common::GoodbyeExit(); }), 0);
    EXPECT_FALSE(h.shows("Press any key to continue"));
    EXPECT_TRUE(text_at(12, 36, "Goodbye."));

    common::profile().opening.goodbye.ending = common::GoodbyeEnding::ResetScreenThenPrompt;
    common::shared().MonoForeground = 15;
    h.keys("x");
    EXPECT_EQ(h.run([] {
        // Page 1 is shown first so the test can check that ResetScreenThenPrompt goes back to page
        // 0 and clears the Goodbye window before prompting.
        con::screen().screen_page(1, 1);
        common::GoodbyeExit();
    }),
              0);
    EXPECT_EQ(con::screen().visual_page(), 0);
    EXPECT_FALSE(h.shows("Goodbye."));
    EXPECT_TRUE(h.shows("Press any key to continue"));
}

}  // namespace
