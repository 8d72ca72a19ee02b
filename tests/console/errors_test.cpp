/*
 * Tests what raise_error does. A silent handler sets its flag, and an armed handler callback
 * receives the error number. With neither, an "Unhandled Error" box is drawn on the shown page and
 * waits for a key. Yes continues with the screen restored. No or Esc runs the exit hooks and ends
 * with ErrorEnded, and division by zero ends after any key. The Harness runs the program body
 * against a key script, in which {SNAP} records the screen before the next key.
 */
#include "console/errors.h"

#include <gtest/gtest.h>

#include "console/runtime.h"
#include "console/screen.h"
#include "support/harness.h"

namespace {

using testing_support::Harness;

// A screen with text under where the box goes, so that restoring can be checked.
void fill_screen() {
    // Color 7 on 1 gives the attribute 0x17 checked later: background in the high nibble,
    // foreground in the low one.
    con::color_set(7, 1);
    con::cls_screen();
    // Rows 1 to 24 are filled and row 25 stays free.
    for (int r = 1; r <= 24; ++r) {
        con::locate_cursor(r, 1);
        con::print_text("row " + std::to_string(r) + " .........................................");
    }
}

TEST(ErrorDispatch, SilentHandlerSetsItsFlagAndShowsNothing) {
    Harness h;
    int flag = 0;
    bool went_on = false;
    EXPECT_EQ(h.run([&] {
        fill_screen();
        // The silent handler sets the flag to 1 and lets raise_error return, so the code after it
        // still runs. last_error then holds 53.
        con::arm_silent(&flag);
        con::raise_error(con::err::FileNotFound, "OPEN X.DAT");
        went_on = true;
    }),
              0);
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(went_on);
    EXPECT_EQ(con::last_error(), 53);
    EXPECT_FALSE(h.shows("Unhandled"));
}

TEST(ErrorDispatch, ArmedHandlerGetsTheNumberAndDisarmLeavesNone) {
    Harness h;
    std::vector<int> seen;
    con::arm_handler([&](int code) { seen.push_back(code); });
    EXPECT_TRUE(con::handler_armed());
    con::raise_error(con::err::BadRecordNumber);
    con::raise_error(con::err::InputPastEnd);
    // The handler stays armed across raises and receives each number in order.
    EXPECT_EQ(seen, (std::vector<int>{63, 62}));
    con::disarm_handler();
    EXPECT_FALSE(con::handler_armed());
}

TEST(ErrorDispatch, AHandlerMayArmAnotherWhileItRuns) {
    Harness h;
    int flag = 0;
    // The first raise runs the handler, which arms the silent one. Only the second raise sets the
    // flag.
    con::arm_handler([&](int) { con::arm_silent(&flag); });
    con::raise_error(5);
    EXPECT_EQ(flag, 0);
    con::raise_error(5);
    EXPECT_EQ(flag, 1);
}

TEST(UnhandledErrorBox, ShowsNumberPlaceMessageAndQuestion) {
    Harness h;
    h.keys("{SNAP}Y");
    ASSERT_EQ(h.run([] {
        fill_screen();
        con::raise_error(con::err::FileNotFound, "OPEN STORE.TBL");
    }),
              0);
    ASSERT_EQ(h.snapshots().size(), 1u);
    const std::string& box = h.snapshots()[0];
    EXPECT_NE(box.find("Unhandled Error #53"), std::string::npos);
    EXPECT_NE(box.find("OPEN STORE.TBL"), std::string::npos);
    EXPECT_NE(box.find("File not found"), std::string::npos);
    EXPECT_NE(box.find("Continue?"), std::string::npos);
    EXPECT_NE(box.find("╔"), std::string::npos);
}

TEST(UnhandledErrorBox, YesRestoresTheCellsAndGoesOn) {
    // The scripts are Y, y and Enter, and then a stray key and F1, which are ignored until Y
    // arrives.
    for (const char* yes : {"Y", "y", "{ENTER}", "x{F1}Y"}) {
        Harness h;
        h.keys(yes);
        std::string before, after;
        bool went_on = false;
        EXPECT_EQ(h.run([&] {
            fill_screen();
            con::cursor_visible(true);
            before = h.screen();
            con::raise_error(con::err::IllegalFunctionCall, "SCREEN");
            after = h.screen();
            went_on = true;
        }),
                  0)
            << yes;
        EXPECT_TRUE(went_on) << yes;
        // The cells under the box come back exactly. The center cell keeps 0x17, and the cursor
        // visibility set before the error is kept.
        EXPECT_EQ(after, before) << yes;
        EXPECT_EQ(h.attr(12, 40), 0x17) << yes;
        EXPECT_TRUE(h.cursor_visible()) << yes;
    }
}

TEST(UnhandledErrorBox, NoEndsTheProgramThroughTheExitHooks) {
    // N, n and Esc each end the program: the code after the raise never runs, and hooks registered
    // with on_program_exit do.
    for (const char* no : {"N", "n", "{ESC}"}) {
        Harness h;
        h.keys(no);
        bool went_on = false, hook_ran = false;
        EXPECT_EQ(h.run([&] {
            con::on_program_exit([&] { hook_ran = true; });
            con::raise_error(con::err::FileNotFound, "OPEN A");
            went_on = true;
        }),
                  con::exit_status::ErrorEnded)
            << no;
        EXPECT_FALSE(went_on) << no;
        EXPECT_TRUE(hook_ran) << no;
        EXPECT_TRUE(h.shows("Unhandled Error #53")) << no;
    }
}

TEST(UnhandledErrorBox, IsDrawnOnTheShownPageWhileAnotherIsWritten) {
    Harness h;
    h.keys("{SNAP}Y");
    int active = -1;
    ASSERT_EQ(h.run([&] {
        fill_screen();
        // Page 1 becomes the active page while page 0 stays shown. The box must appear on page 0
        // and leave the active page unchanged.
        con::screen().screen_page(1, 0);
        con::raise_error(con::err::IllegalFunctionCall, "PCOPY");
        active = con::screen().active_page();
    }),
              0);
    EXPECT_NE(h.snapshots()[0].find("Unhandled Error #5"), std::string::npos);
    EXPECT_EQ(active, 1);
    EXPECT_FALSE(h.shows("Unhandled"));
    // Row 12 of page 1 never held the box.
    EXPECT_EQ(h.row_bytes(12, 1).find("Unhandled"), std::string::npos);
}

TEST(UnhandledErrorBox, FitsTheFortyColumnScreen) {
    Harness h;
    h.keys("{SNAP}Y");
    ASSERT_EQ(h.run([] {
        // A 40-column screen forces the long place text to be cut so that the frame still fits.
        con::screen().width_set(40);
        con::raise_error(con::err::FileNotFound,
                         "OPEN A VERY LONG PLACE NAME THAT CANNOT FIT IN FORTY COLUMNS");
    }),
              0);
    const std::string& snap = h.snapshots()[0];
    EXPECT_NE(snap.find("Unhandled Error #53"), std::string::npos);
    EXPECT_NE(snap.find("╗\n"), std::string::npos);  // the frame closes in the last column
}

TEST(UnhandledErrorBox, AnErrorInsideAHandlerShowsTheBox) {
    Harness h;
    h.keys("Y");
    int calls = 0;
    EXPECT_EQ(h.run([&] {
        con::arm_handler([&](int) {
            ++calls;
            // The inner error does not re-enter the handler. It shows the box, which the single Y
            // answers.
            con::raise_error(con::err::DeviceIO, "in the handler");
        });
        con::raise_error(con::err::FileNotFound);
    }),
              0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(h.keys_given(), 1u);
}

TEST(UnhandledErrorBox, DivisionByZeroEndsAfterAKey) {
    Harness h;
    h.keys("{SNAP}x");
    bool went_on = false;
    EXPECT_EQ(h.run([&] {
        // Division by zero offers no Continue? question. A bottom-row prompt waits for any key,
        // then the program ends.
        con::raise_error(con::err::DivisionByZero, "TOTAL");
        went_on = true;
    }),
              con::exit_status::ErrorEnded);
    EXPECT_FALSE(went_on);
    EXPECT_NE(h.snapshots()[0].find("Division by zero"), std::string::npos);
    EXPECT_EQ(h.snapshots()[0].find("Continue?"), std::string::npos);
    EXPECT_EQ(h.row(25).substr(0, 25), "Press any key to continue");
}

TEST(EndProgram, PromptsOnTheBottomRowAndWaitsForOneKey) {
    Harness h;
    h.keys("{SNAP}q");
    EXPECT_EQ(h.run([] {
        con::color_set(14, 1);
        con::cls_screen();
        con::print_text("Good-bye");
        // The prompt fills row 25 out to 80 columns (25 characters plus 55 spaces) in the current
        // color 0x1E. After one key, run returns the given status 7.
        con::end_program(7);
    }),
              7);
    const std::string& snap = h.snapshots()[0];
    EXPECT_NE(snap.find("\nPress any key to continue" + std::string(55, ' ') + "\n"),
              std::string::npos);
    EXPECT_EQ(h.attr(25, 1), 0x1E);
    EXPECT_EQ(h.keys_given(), 1u);
}

TEST(EndProgram, WithoutAKeyTheScriptRunsOut) {
    Harness h;
    // With no key left in the script, the wait ends the run as ScriptUsedUp.
    EXPECT_EQ(h.run([] { con::end_program(); }), con::exit_status::ScriptUsedUp);
    EXPECT_TRUE(h.shows("Press any key to continue"));
}

TEST(EndProgram, NowEndsWithoutPrompt) {
    Harness h;
    // end_program_now skips the prompt: no snapshot is taken and no restart is asked for.
    EXPECT_EQ(h.run([] { con::end_program_now(9); }), 9);
    EXPECT_FALSE(h.shows("Press any key"));
    EXPECT_FALSE(h.exit_info().restart);
    EXPECT_TRUE(h.snapshots().empty());
}

}  // namespace
