/*
 * Checks GetKeyPolling, which waits for one key, turns it into the number left in the shared
 * KeyCode, opens the calculator on F2, and draws the date and time while the clock argument is
 * non-zero. Reader options choose a dialect, clock positions and colours, and hooks can end a wait
 * early. ReadRawKey and IsNoKey are checked for the raw key strings they hand back.
 */
#include "common/keyreader.h"

#include <gtest/gtest.h>

#include "common/keyhooks.h"
#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

struct KeyCase {
    const char* script;
    int code;
};

class KeyReaderTest : public ToolkitTest {
protected:
    // Runs one wait in the harness and returns the code the reader left in the shared KeyCode.
    int read_one(const std::string& script, int clock = 0) {
        EXPECT_EQ(run(script, [&] { common::GetKeyPolling(clock); }), 0) << script;
        return common::shared().KeyCode;
    }
};

TEST_F(KeyReaderTest, KeyCodesOfReceive) {
    // Control bytes below 32 and + come back as themselves, digits 1 to 9 as their value, and
    // other printable keys, 0 among them, as 0. Extended keys give their scan code, except that
    // F11 is reported as 27 and ALT+1 as F1's 59.
    const KeyCase cases[] = {
        {"{ESC}", 27},
        {"{ENTER}", 13},
        {"{BYTE 10}", 10},
        {"{BS}", 8},
        {"{TAB}", 9},
        {"{BYTE 1}", 1},
        {"{BYTE 26}", 26},
        {"{BYTE 28}", 28},
        {"{BYTE 31}", 31},
        {"+", 43},
        {"1", 1},
        {"7", 7},
        {"9", 9},
        {"0", 0},
        {" ", 0},
        {"a", 0},
        {"Z", 0},
        {".", 0},
        {"-", 0},
        {"{BYTE 127}", 0},
        {"{BYTE 200}", 0},
        {"{F1}", 59},
        {"{F3}", 61},
        {"{F10}", 68},
        {"{F11}", 27},
        {"{CODE 133}", 27},
        {"{F12}", 134},
        {"{CODE 84}", 84},
        {"{CODE 113}", 113},
        {"{ALT+1}", 59},
        {"{CODE 129}", 68},
        {"{CODE 130}", 27},
        {"{CODE 131}", 134},
        {"{CODE 139}", 139},
        {"{HOME}", 71},
        {"{UP}", 72},
        {"{PGUP}", 73},
        {"{LEFT}", 75},
        {"{CODE 76}", 76},
        {"{RIGHT}", 77},
        {"{END}", 79},
        {"{DOWN}", 80},
        {"{PGDN}", 81},
        {"{INS}", 82},
        {"{DEL}", 83},
        {"{CODE 15}", 15},
        {"{CODE 26}", 26},
        {"{CODE 27}", 27},
        {"{CODE 43}", 43},
        {"{CODE 132}", 132},
        {"{CODE 16}", 16},
    };
    for (const KeyCase& c : cases) {
        // Each case starts from a fresh harness so no key or state carries over.
        restart("12-15-2026 10:00:00");
        EXPECT_EQ(read_one(c.script), c.code) << c.script;
    }
}

TEST_F(KeyReaderTest, DialectsOfTheOtherPrograms) {
    struct DialectCase {
        const char* name;
        std::function<void(common::KeyReaderOptions&)> set;
        const char* script;
        int code;
    };
    // Each dialect changes one rule. space_as_32 reports a space as 32 but leaves other symbols at
    // 0. plus_rule off drops + to 0 but not extended code 43. With the calculator off, F2 gives
    // 60.
    const DialectCase cases[] = {
        {"kitchen space", [](auto& o) { o.space_as_32 = true; }, " ", 32},
        {"kitchen digit", [](auto& o) { o.space_as_32 = true; }, "7", 7},
        {"kitchen bang", [](auto& o) { o.space_as_32 = true; }, "!", 0},
        {"monitor plus", [](auto& o) { o.plus_rule = false; }, "+", 0},
        {"monitor alt-backslash", [](auto& o) { o.plus_rule = false; }, "{CODE 43}", 43},
        {"lookup F2", [](auto& o) { o.f2_opens_calculator = false; }, "{F2}", 60},
        {"lookup Alt+2", [](auto& o) { o.f2_opens_calculator = false; }, "{CODE 121}", 60},
    };
    for (const DialectCase& c : cases) {
        restart("12-15-2026 10:00:00");
        // The rule is set on the program's own reader options after the restart.
        c.set(common::profile().keys);
        EXPECT_EQ(read_one(c.script), c.code) << c.name;
    }
}

TEST_F(KeyReaderTest, F2OpensTheCalculatorAndIsNeverReported) {
    for (const char* f2 : {"{F2}", "{ALT+2}"}) {
        restart("12-15-2026 10:00:00");
        int code_while_open = -1;
        bool shown_page_1 = false;
        h().on_key([&](size_t index) {
            if (index == 1) {  // the ESC that closes the calculator
                code_while_open = common::shared().KeyCode;
                shown_page_1 = con::screen().visual_page() == 1;
            }
        });
        EXPECT_EQ(read_one(std::string(f2) + "{ESC}7"), 7) << f2;
        // While the calculator is open KeyCode stays 0, and the visual page returns to 0 once it
        // closes.
        EXPECT_EQ(code_while_open, 0) << f2;
        EXPECT_TRUE(shown_page_1) << f2;
        EXPECT_EQ(con::screen().visual_page(), 0);
    }
}

TEST_F(KeyReaderTest, F2WithoutScreenPagesOnlyConsumesTheKey) {
    // Without video pages, F2 is swallowed and the wait goes on to the 4.
    common::shared().NoVideoPages = 1;
    EXPECT_EQ(read_one("{F2}4"), 4);
}

TEST_F(KeyReaderTest, ASecondF2InTheSameWaitReopensTheCalculatorAsLeft) {
    bool strip_at_once = false;
    h().on_key([&](size_t index) {
        // Index 4 is the second ESC, which closes the reopened calculator; the two cells read on
        // page 1 tell the strip from the full face.
        if (index == 4)
            strip_at_once = con::screen().cell_char(1, 24, 20) == 200 &&
                            con::screen().cell_char(1, 3, 20) != 201;
    });
    // F2 full face, F2 strip, ESC, F2 again: the strip, then ESC and a key.
    EXPECT_EQ(read_one("{F2}{F2}{ESC}{F2}{ESC}{ENTER}"), 13);
    EXPECT_TRUE(strip_at_once);
}

TEST_F(KeyReaderTest, AKeyAlreadyWaitingIsTakenAndTheClockStillDrawn) {
    ASSERT_EQ(run("",
                  [] {
                      con::keyboard().push("5");
                      // The queued 5 is taken at once, yet the clock is still drawn because the
                      // clock argument is 1.
                      common::GetKeyPolling(1);
                  }),
              0);
    EXPECT_EQ(common::shared().KeyCode, 5);
    EXPECT_EQ(text_at(2, 3, 10), "12-15-2026");
    EXPECT_EQ(text_at(3, 4, 7), "10:00am");
}

TEST_F(KeyReaderTest, ClockTexts) {
    struct ClockCase {
        const char* clock;
        const char* shown;
    };
    // Hour 0 shows as 12am, hour 12 as 12pm and hour 13 as 1pm; one-digit hours get a leading
    // blank to keep seven characters.
    const ClockCase cases[] = {
        {"12-15-2026 00:05:00", "12:05am"}, {"12-15-2026 09:30:00", " 9:30am"},
        {"12-15-2026 12:00:00", "12:00pm"}, {"12-15-2026 12:30:10", "12:30pm"},
        {"12-15-2026 13:00:00", " 1:00pm"}, {"12-15-2026 23:59:00", "11:59pm"},
    };
    for (const ClockCase& c : cases) {
        restart(c.clock);
        read_one("x", 1);
        EXPECT_EQ(text_at(3, 4, 7), c.shown) << c.clock;
        EXPECT_EQ(text_at(2, 3, 10), "12-15-2026") << c.clock;
        // The time starts at row 3, column 4, and the cursor is left just after its seven
        // characters, at column 4 + 7 = 11.
        EXPECT_EQ(h().attr(3, 4), attr(15, 1));
        EXPECT_EQ(con::screen().cursor_row(), 3);
        EXPECT_EQ(con::screen().cursor_col(), 11);
    }
}

TEST_F(KeyReaderTest, NoClockIsDrawnWithClockOff) {
    read_one("x", 0);
    EXPECT_EQ(text_at(2, 3, 10), std::string(10, ' '));
}

TEST_F(KeyReaderTest, ClockInBlackAndWhite) {
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 15;
    read_one("x", 1);
    // In black and white, date and time both take MonoForeground 15 on background 0.
    EXPECT_EQ(h().attr(2, 3), attr(15, 0));
    EXPECT_EQ(h().attr(3, 10), attr(15, 0));
}

TEST_F(KeyReaderTest, ClockFollowsTheMinuteWhileWaiting) {
    // Starting 10 seconds before a minute and waiting 30, the time must be redrawn before the key
    // arrives.
    restart("12-15-2026 10:00:50");
    std::string before_key;
    h().on_key([&](size_t) { before_key = text_at(3, 4, 7); });
    read_one("{WAIT 30}x", 1);
    EXPECT_EQ(before_key, "10:01am");
}

TEST_F(KeyReaderTest, MonitorPollingReaderWithADialectOfItsOwn) {
    restart("12-15-2026 00:30:00");
    common::KeyReaderOptions o;
    o.date_row = 25;
    o.date_col = 3;
    o.time_row = 25;
    o.time_col = 70;
    // The brackets widen each text by two cells, the date from 10 to 12, and clock_mono_fg 7
    // overrides the MonoForeground of 15.
    o.clock_brackets = true;
    o.clock_mono_fg = 7;
    o.plus_rule = false;
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 15;
    const int clock = 1;
    ASSERT_EQ(run("+", [&] { common::GetKeyPolling(clock, o); }), 0);
    // With plus_rule off in these options, + reads as 0.
    EXPECT_EQ(common::shared().KeyCode, 0);
    EXPECT_EQ(text_at(25, 3, 12), "╣12-15-2026╠");
    EXPECT_EQ(text_at(25, 70, 9), "╣12:30am╠");
    EXPECT_EQ(h().attr(25, 70), attr(7, 0));
    // The default clock position stays blank when the options place the clock elsewhere.
    EXPECT_EQ(text_at(2, 3, 10), std::string(10, ' '));
    // The program's own dialect is untouched: its plain reader keeps the "+" rule.
    EXPECT_EQ(read_one("+"), 43);
}

TEST_F(KeyReaderTest, IdleHookRunsOnEveryPassWithoutSpinning) {
    int passes = 0;
    const common::KeyWaitHooks hooks([&](bool) {
        ++passes;
        return false;
    });
    EXPECT_EQ(read_one("{WAIT 2}x"), 0);
    // A pass every quarter second: about 8 passes for 2 seconds, not thousands.
    EXPECT_GE(passes, 4);
    EXPECT_LE(passes, 20);
}

TEST_F(KeyReaderTest, IdleHookEndsTheWaitWithCodeZeroAndDropsThatPassesKey) {
    // The hook ends the wait on the pass that took a key, so the 7 is dropped and the code is 0.
    const common::KeyWaitHooks hooks([](bool key_taken) { return key_taken; });
    EXPECT_EQ(read_one("7"), 0);
}

TEST_F(KeyReaderTest, BeforeWaitHookLeavesTheQueueAlone) {
    // A before-wait hook returning true ends the wait with code 0 before any key is read, so the
    // pushed 7 stays queued.
    const common::KeyWaitHooks hooks({}, [] { return true; });
    size_t left = 0;
    ASSERT_EQ(run("",
                  [&] {
                      con::keyboard().push("7");
                      common::GetKeyPolling(0);
                      left = con::keyboard().pending();
                  }),
              0);
    EXPECT_EQ(common::shared().KeyCode, 0);
    EXPECT_EQ(left, 1u);
}

TEST_F(KeyReaderTest, RawKeyRemapsAltAndRunsTheCalculatorOnF2) {
    std::vector<common::RawKey> got;
    int size = 0;
    ASSERT_EQ(run("{ALT+1}{CODE 130}{F2}{F2}{ESC}x",
                  [&] {
                      // ALT+1 comes back as extended 59 and CODE 130 as extended 133. F2, F2, ESC
                      // make up one read that reports the calculator with an empty key and leaves
                      // size at 23, the strip; x is the fourth read.
                      for (int i = 0; i < 4; ++i) got.push_back(common::ReadRawKey(size, -1));
                  }),
              0);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].key, con::ext_key(59));
    EXPECT_EQ(got[1].key, con::ext_key(133));
    EXPECT_TRUE(got[2].calculator);
    EXPECT_EQ(got[2].key, "");
    EXPECT_EQ(size, 23);  // the calculator was left as the strip
    EXPECT_EQ(got[3].key, "x");
}

TEST(KeyKinds, KeysThatStandForNothing) {
    // An empty string, a lone NUL and extended code 0 all count as no key.
    EXPECT_TRUE(common::IsNoKey(""));
    EXPECT_TRUE(common::IsNoKey(std::string(1, '\0')));
    EXPECT_TRUE(common::IsNoKey(con::ext_key(0)));
    EXPECT_FALSE(common::IsNoKey(con::ext_key(72)));
    EXPECT_FALSE(common::IsNoKey("a"));
    EXPECT_TRUE(con::is_ext_key(con::ext_key(72)));
    EXPECT_FALSE(con::is_ext_key("a"));
}

}  // namespace
}  // namespace toolkit_test
