// The screen saver: its text, its bounds, what it leaves behind, and the options a program
// sets (the caller's lines, a hook after each poll, no page test).
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/keyreader.h"
#include "common/profile.h"
#include "common/screensaver.h"
#include "common/shared.h"
#include "console/screen.h"
#include "support/harness.h"

namespace {

using testing_support::Harness;

// Where the first line of text stands in a snapshot (row, column; 0 when none).
std::pair<int, int> TextAt(const std::string& snap, const std::string& text) {
    size_t row_start = snap.rfind("---", 0) == 0 ? snap.find('\n') + 1 : 0;  // its heading
    for (int row = 1; row_start < snap.size(); ++row) {
        const size_t end = snap.find('\n', row_start);
        const std::string line = snap.substr(row_start, end - row_start);
        const size_t col = line.find(text);
        if (col != std::string::npos) return {row, int(col) + 1};
        if (end == std::string::npos) break;
        row_start = end + 1;
    }
    return {0, 0};
}

TEST(ScreenSaver, BouncesItsTextWithinTheScreenAndPutsPageZeroBack) {
    Harness h;
    common::shared().DataFileName = " ";
    con::color_set(14, 2);
    con::locate_cursor(7, 9);
    con::print_text("Q");  // the colours of the cell under the cursor come back
    con::color_set(7, 0);
    con::locate_cursor(7, 9);
    std::string keys;
    for (int i = 0; i < 200; ++i) keys += "{WAIT 0.3}{SNAP}";
    h.keys(keys + "x");
    ASSERT_EQ(h.run([] { common::ScreenSaver(); }), 0);
    int shown = 0;
    for (const std::string& snap : h.snapshots()) {
        const auto [row, col] = TextAt(snap, "QUANDEL");
        if (row == 0) continue;
        ++shown;
        EXPECT_GE(col, 1);
        EXPECT_LE(col + 7 - 1, 80);
        EXPECT_LE(row, 24);
    }
    EXPECT_GT(shown, 150);
    EXPECT_EQ(con::screen().active_page(), 0);
    EXPECT_EQ(h.cursor_row(), 7);
    EXPECT_EQ(h.cursor_col(), 9);
    EXPECT_EQ(con::screen().attribute() & 0x7F, 0x2E);
    EXPECT_EQ(h.keys_given(), 1u);  // the key was dropped: nothing left in the queue
}

TEST(ScreenSaver, WithoutScreenPagesItDoesNothing) {
    Harness h;
    common::shared().NoVideoPages = 1;
    ASSERT_EQ(h.run([] { common::ScreenSaver(); }), 0);
    EXPECT_EQ(h.keys_given(), 0u);
}

TEST(ScreenSaver, TheCallersLinesAreTrimmedInPlaceAndTheHookRunsAfterEachPoll) {
    Harness h;
    static std::array<std::string, 3> lines;
    lines = {"", "", "ONLY SECOND   "};
    int polls = 0;
    common::ScreenSaverOptions& o = common::profile().saver;
    o.needs_video_pages = false;
    o.lines = []() -> std::array<std::string, 3>& { return lines; };
    o.cursor_off = true;
    o.after_poll = [&] { ++polls; };
    common::shared().DataFileName = "SHOP";
    common::shared().NoVideoPages = 1;
    h.keys("{WAIT 3}x");
    ASSERT_EQ(h.run([] { common::ScreenSaver(); }), 0);
    EXPECT_EQ(lines[1], "ONLY SECOND");
    EXPECT_EQ(lines[2], "");
    EXPECT_GE(polls, 10);
    EXPECT_FALSE(h.cursor_visible());
}

TEST(ScreenSaver, TheKeyReaderStartsItOnlyAfterItsMinutes) {
    Harness h;
    int started = 0;
    common::KeyReaderOptions& k = common::profile().keys;
    k.saver_minutes = [] { return 2; };
    k.screen_saver = [&] { ++started; };
    h.keys("{WAIT 119}{WAIT 2}{WAIT 100}7");
    ASSERT_EQ(h.run([] { common::GetKeyPolling(0); }), 0);
    EXPECT_EQ(started, 1);  // at two minutes; then counted afresh
    EXPECT_EQ(common::shared().KeyCode, 7);
    // No minutes (the other programs): never.
    k.saver_minutes = nullptr;
    h.keys("{WAIT 3600}7");
    ASSERT_EQ(h.run([] { common::GetKeyPolling(0); }), 0);
    EXPECT_EQ(started, 1);
}

}  // namespace
