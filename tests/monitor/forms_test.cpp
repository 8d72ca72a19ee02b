// The monitor's forms of the shared routines, set through its Profile: the calculator, the
// field editor, the banner and the welcome screen.
#include "common/calculator.h"
#include "common/fieldedit.h"
#include "common/opening.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "monitor/state.h"
#include "monitor/texts.h"
#include "monitor_fixture.h"

namespace monitor_test {
namespace {

class FormsTest : public MonitorTest {
protected:
    std::vector<std::string> screens_;
    void capture() {
        screens_.clear();
        h().on_key([this](size_t) { screens_.push_back(h().screen()); });
    }
};

TEST_F(FormsTest, TheCalculatorStripLiesOnTheBottomRowsAndNeverScrolls) {
    // A count of 1 means no video page is free to test; the calculator is still expected to open.
    common::shared().NoVideoPages = 1;  // no page test: it opens all the same
    int rows_kept = 0, strip_frame = 0, figures_row = 0;
    h().on_key([&](size_t k) {
        // Index 6 is the ESC, so the hook sees the screen left by {F2}, 1, 2, +, 3 and ENTER
        // (indexes 0 to 5).
        if (k == 6) {  // the strip, after 12+3 and ENTER
            // Rows 1-22 must still hold the X rows drawn below, so the strip covers only rows
            // 23-25.
            for (int r = 1; r <= 22; ++r) rows_kept += h().row(r) == std::string(80, 'X') ? 1 : 0;
            strip_frame = h().ch(23, 20);
            figures_row = h().row(24).find("15") != std::string::npos ? 24 : 0;
        }
    });
    int size = 0;
    ASSERT_EQ(run("{F2}12+3{ENTER}{ESC}",
                  [&] {
                      // Row 25 gets only 79 X, one short of the full width of the other rows.
                      for (int r = 1; r <= 25; ++r) {
                          con::locate_cursor(r, 1);
                          con::print_raw(std::string(r == 25 ? 79 : 80, 'X'));
                      }
                      con::locate_cursor(1, 1);
                      // Calculator writes its size through the reference; the strip form is
                      // expected to give 24.
                      common::Calculator(size);
                  }),
              0);
    EXPECT_EQ(size, 24);
    EXPECT_EQ(rows_kept, 22);
    EXPECT_EQ(strip_frame, 201);
    EXPECT_EQ(figures_row, 24);
    // Row 3 shows the page that was under the strip, back unchanged once ESC closes it.
    EXPECT_EQ(h().row(3), std::string(80, 'X'));  // page 0 shown again, untouched
}

TEST_F(FormsTest, TheCalculatorBeepsOnceForTheRootOfANegative) {
    int size = 0;
    // 0-4 then ENTER leaves -4; RIGHT is expected to beep exactly once, checked both as a beep
    // count and as one recorded tone.
    ASSERT_EQ(run("0-4{ENTER}{RIGHT}{ESC}", [&] { common::Calculator(size); }), 0);
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(h().tones().size(), 1u);
}

TEST_F(FormsTest, TheCalculatorInBlackAndWhite) {
    // In black and white the face at row 3, column 19 is 0 on 7 even though MonoForeground is 15.
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 15;
    int size = 0;
    int face_fg = -1, face_bg = -1;
    // The comma operator sets both colours on each key, so the values kept come from the last key,
    // the lone ESC.
    h().on_key([&](size_t) { face_fg = h().fg(3, 19), face_bg = h().bg(3, 19); });
    ASSERT_EQ(run("{ESC}", [&] { common::Calculator(size); }), 0);
    EXPECT_EQ(face_fg, 0);
    EXPECT_EQ(face_bg, 7);
}

TEST_F(FormsTest, TheEditorForcesColourAndEndsOnF11AndF12) {
    common::FieldSettings& f = monitor::state().FieldSettings;
    int& colour = common::shared().ColorMode;
    colour = 0;
    std::string cmd = "JU", text = "PATH", save;
    int k = 0;
    // With no keys and ColorMode 0, EditField is expected to turn the mode back to 1 through its
    // reference.
    ASSERT_EQ(run("", [&] { common::EditField(cmd, k, 3, 4, colour, text, "", f, save); }), 0);
    EXPECT_EQ(colour, 1);
    // One editable row, eight wide with eight characters at most, so each run below pads "PATH" to
    // "PATH    ".
    f[common::slot::Editable] = 1, f[common::slot::Rows] = 1, f[common::slot::MaxLength] = 8,
    f[common::slot::RowWidth] = 8, f[common::slot::FieldBack] = 3, f[common::slot::FieldFore] = 15;
    struct Case {
        std::string keys;
        int ending;
    } cases[] = {{"{F11}", 133}, {"{ALT+-}", 133}, {"{F12}", 389}, {"{ALT+=}", 389}, {"{F1}", 314}};
    for (const Case& c : cases) {
        cmd = "A";
        ASSERT_EQ(run(c.keys, [&] { common::EditField(cmd, k, 3, 4, colour, text, "", f, save); }),
                  0);
        EXPECT_EQ(k, c.ending) << c.keys;
        EXPECT_EQ(text, "PATH    ") << c.keys;
    }
    EXPECT_EQ(h().bg(4, 3), 3);
    int shape_before = 0, shape_after = 0;
    h().on_key([&](size_t i) {
        (i == 0 ? shape_before : shape_after) =
            con::screen().cursor_start() * 100 + con::screen().cursor_stop();
    });
    cmd = "A";
    ASSERT_EQ(
        run("{INS}{ESC}", [&] { common::EditField(cmd, k, 3, 4, colour, text, "", f, save); }), 0);
    EXPECT_EQ(shape_before, 1012);
    EXPECT_EQ(shape_after, 1012);
}

TEST_F(FormsTest, TheBannerShowsTheBlockLetters) {
    // Nothing read from the text block yet: the banner lines, not the panel origins.
    ASSERT_EQ(run("x", [] { common::BannerScreen(); }), 0);
    common::text_restore("BANNER");
    const std::string first = common::text_read();
    common::text_skip(4);
    const std::string sixth = common::text_read();
    // substr is zero-based: these are row 4 from column 25 and row 10 from column 14.
    EXPECT_EQ(h().row_bytes(4).substr(24, first.size()), first);
    EXPECT_EQ(h().row_bytes(10).substr(13, sixth.size()), sixth);
    EXPECT_NE(h().row(4).find("██████▄"), std::string::npos);
    EXPECT_EQ(h().bg(5, 10), 3);
    EXPECT_EQ(h().fg(22, 34), 11);
    EXPECT_TRUE(h().shows("Press any key."));
    EXPECT_TRUE(h().shows("Written for the store register suite."));
}

TEST_F(FormsTest, TheWelcomeScreen) {
    capture();
    ASSERT_EQ(run("{F1}{TAB}{F1}{F2}{ESC}{ENTER}", [] { common::WelcomeScreen(); }), 0);
    // Six keys give six screens; screens_[2] is the one left after F1 and TAB.
    ASSERT_EQ(screens_.size(), 6u);
    const std::string& first = screens_[0];
    EXPECT_NE(first.find("╣ Welcome to 'Dovrane'╠"), std::string::npos);
    EXPECT_NE(first.find("Revised 4-29-17"), std::string::npos);
    EXPECT_NE(first.find("[F1] = Toggle full screen."), std::string::npos);
    EXPECT_NE(first.find("[TAB] = B & W display."), std::string::npos);
    EXPECT_NE(screens_[2].find("[TAB] = Color display."), std::string::npos);
    EXPECT_NE(first.find("able to print out text you select."), std::string::npos);
    // F1, TAB, then F1 again ends windowed, and the black-and-white choice from TAB outlasts the
    // ENTER.
    EXPECT_FALSE(con::screen().fullscreen());  // F1, then F1 again after TAB
    EXPECT_EQ(common::shared().ColorMode, 0);
    EXPECT_EQ(h().fg(23, 8), 7);
    EXPECT_EQ(h().bg(23, 8), 0);
}

TEST_F(FormsTest, TheWelcomeTitleIsCentred) {
    ASSERT_EQ(run("{ENTER}", [] { common::WelcomeScreen(); }), 0);
    // The title box's corners lie at columns 29 and 51 of rows 1 and 2.
    EXPECT_EQ(h().ch(1, 29), 201);
    EXPECT_EQ(h().ch(2, 29), 185);
    EXPECT_EQ(h().ch(2, 51), 204);
    EXPECT_EQ(h().ch(1, 51), 187);
    EXPECT_EQ(text_at(4, 5, 10), "   Dovrane");
    EXPECT_FALSE(h().cursor_visible());
}

TEST_F(FormsTest, FullScreenAsksAgainOnEveryVisit) {
    ASSERT_EQ(run("{F1}{ENTER}", [] { common::WelcomeScreen(); }), 0);
    EXPECT_TRUE(con::screen().fullscreen());
    // The next visit's first F1 asks for full screen again, its second goes to a window.
    ASSERT_EQ(run("{ALT+1}{ENTER}", [] { common::WelcomeScreen(); }), 0);
    EXPECT_TRUE(con::screen().fullscreen());
    ASSERT_EQ(run("{F1}{F1}{ENTER}", [] { common::WelcomeScreen(); }), 0);
    EXPECT_FALSE(con::screen().fullscreen());
}

TEST_F(FormsTest, EscAndF11EndTheProgramFromTheWelcomeScreen) {
    for (const std::string key : {"{ESC}", "{F11}"}) {
        // restart gives each key a fresh program, so one ending does not carry into the next run.
        restart();
        ASSERT_EQ(run(key + "x", [] { common::WelcomeScreen(); }), 0) << key;
        EXPECT_TRUE(h().shows("Goodbye.") || h().shows("Press any key to continue")) << key;
    }
}

}  // namespace
}  // namespace monitor_test
