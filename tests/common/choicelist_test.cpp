/*
 * Drives common::ChooseFromList through the toolkit harness with top row 4, column 10 and step 2,
 * so item i is drawn on row 4 + 2i: item 1 on row 6, item 3 on row 10. After the keys, sel and
 * end_key are read back. Empty strings are gaps. Options in common::profile().choice switch gap
 * skipping, wrapping, sounds, end keys and the key reader.
 */
#include "common/choicelist.h"

#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

class ChoiceListTest : public ToolkitTest {
protected:
    struct Result {
        int status, sel, end_key;
    };
    // A list of `items` (index 0 unused) at top 4, column 10, step 2.
    Result choose(const std::string& keys, std::vector<std::string> items, int sel, int clock = 0,
                  int count = -1) {
        // Item 0 is never shown, so the count defaults to the items after it.
        if (count < 0) count = static_cast<int>(items.size()) - 1;
        int end_key = -1;
        const int status =
            run(keys, [&] { common::ChooseFromList(4, 10, count, items, 2, sel, end_key, clock); });
        return {status, sel, end_key};
    }
    static std::vector<std::string> three() { return {"", "First", "Second", "Third"}; }
};

TEST_F(ChoiceListTest, EndingKeys) {
    struct Case {
        const char* keys;
        int sel, end_key;
    };
    // ESC, F11 and code 130 cancel and put 27 in both sel and end_key. F1, F5 and F10 end the list
    // with their scan codes 59, 63 and 68 and keep sel, and Alt+1 ends it as F1 does. F12, HOME, x
    // and 0 are ignored until ENTER.
    const Case cases[] = {
        {"{ENTER}", 2, 13},     {"{ESC}", 27, 27},  {"{F11}", 27, 27},
        {"{CODE 130}", 27, 27}, {"{F5}", 2, 63},    {"{F1}", 2, 59},
        {"{F10}", 2, 68},       {"{ALT+1}", 2, 59}, {"{F12}{HOME}x0{ENTER}", 2, 13},
    };
    for (const Case& c : cases) {
        restart("12-15-2026 10:00:00");
        const Result r = choose(c.keys, three(), 2);
        EXPECT_EQ(r.status, 0) << c.keys;
        EXPECT_EQ(r.sel, c.sel) << c.keys;
        EXPECT_EQ(r.end_key, c.end_key) << c.keys;
    }
    EXPECT_TRUE(h().sounds().empty());
}

TEST_F(ChoiceListTest, MovesWrapAndSkipGaps) {
    struct Case {
        std::vector<std::string> items;
        int sel;
        const char* keys;
        int chosen;
    };
    // Moves wrap and skip gaps: from B in {A, B, gap, gap}, Down passes both gaps and wraps to A,
    // and from B in {gap, B, C}, Up passes the gap at 1 and wraps to C.
    const Case cases[] = {
        {three(), 3, "{DOWN}{ENTER}", 1},          {three(), 1, "{UP}{ENTER}", 3},
        {three(), 1, "{DOWN}{DOWN}{ENTER}", 3},    {{"", "A", "", "C"}, 1, "{DOWN}{ENTER}", 3},
        {{"", "A", "", "C"}, 3, "{UP}{ENTER}", 1}, {{"", "A", "B", "", ""}, 2, "{DOWN}{ENTER}", 1},
        {{"", "", "B", "C"}, 2, "{UP}{ENTER}", 3},
    };
    for (const Case& c : cases) {
        restart("12-15-2026 10:00:00");
        EXPECT_EQ(choose(c.keys, c.items, c.sel).sel, c.chosen) << c.keys;
    }
}

TEST_F(ChoiceListTest, KeyCodesNameItems) {
    const std::vector<std::string> eight = {"", "1", "2", "3", "4", "5", "6", "7", "8"};
    // A digit picks the item of that number, and so does any key whose code is an item number.
    EXPECT_EQ(choose("2{ENTER}", three(), 1).sel, 2);
    restart("12-15-2026 10:00:00");
    EXPECT_EQ(choose("{BS}{ENTER}", eight, 1).sel, 8);  // Backspace is code 8
    restart("12-15-2026 10:00:00");
    EXPECT_EQ(choose("{BYTE 8}{UP}{ENTER}", eight, 1).sel, 7);  // Ctrl+H likewise
}

TEST_F(ChoiceListTest, DigitBeyondTheListIsIgnoredSilently) {
    // A digit past the count is dropped without a sound, while one that names a gap sounds the
    // error.
    const Result r = choose("3{ENTER}", {"", "A", "B"}, 1);
    EXPECT_EQ(r.sel, 1);
    EXPECT_TRUE(h().sounds().empty());
}

TEST_F(ChoiceListTest, DigitOfAGapSoundsTheErrorSound) {
    const Result r = choose("3{ENTER}", {"", "A", "B", "", "D"}, 1);
    EXPECT_EQ(r.sel, 1);
    ASSERT_EQ(h().sounds().size(), 2u);
    EXPECT_EQ(h().sounds()[0].frequency, 1500);
}

TEST_F(ChoiceListTest, DrawsItemsWithTheHighlight) {
    std::vector<std::string> before;
    h().on_key([&](size_t) { before = region(6, 10, 9, 5); });
    const Result r = choose("{ENTER}", three(), 2);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(before[0], " First   ");
    EXPECT_EQ(before[2], " Second  ");
    EXPECT_EQ(before[4], " Third   ");
    // Unselected items are 15 on 1 and the highlighted one is 15 on 3; the list leaves the cursor
    // hidden and 15 on 1 set.
    EXPECT_EQ(h().attr(6, 10), attr(15, 1));
    EXPECT_EQ(h().attr(8, 10), attr(15, 3));
    EXPECT_EQ(h().attr(8, 17), attr(15, 3));  // the bar covers a blank on either side
    // Second's six letters and those blanks end the bar at column 17, so column 18 keeps the
    // untouched 0x07.
    EXPECT_EQ(h().attr(8, 18), 0x07);
    EXPECT_FALSE(con::screen().is_cursor_visible());
    EXPECT_EQ(con::screen().foreground(), 15);
    EXPECT_EQ(con::screen().background(), 1);
}

TEST_F(ChoiceListTest, BlackAndWhiteColours) {
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 14;
    choose("{DOWN}{ENTER}", three(), 1);
    EXPECT_EQ(h().attr(6, 10), attr(14, 0));
    EXPECT_EQ(h().attr(8, 10), attr(0, 14));
    EXPECT_EQ(con::screen().foreground(), 14);
    EXPECT_EQ(con::screen().background(), 0);
}

TEST_F(ChoiceListTest, KeysTypedBeforeTheListAreDropped) {
    int sel = 1, end_key = 0;
    const auto items = three();
    ASSERT_EQ(run("{ENTER}",
                  [&] {
                      // The 3 and carriage return are queued before the call; if the list kept
                      // them, item 3 would be chosen.
                      con::keyboard().push("3");
                      con::keyboard().push(std::string(1, '\r'));
                      common::ChooseFromList(4, 10, 3, items, 2, sel, end_key, 0);
                  }),
              0);
    EXPECT_EQ(sel, 1);
    EXPECT_EQ(end_key, 13);
}

TEST_F(ChoiceListTest, ClockShownOnlyWhenAsked) {
    choose("{ENTER}", three(), 1, 1);
    // With clock 1, the date from the harness clock is shown at row 2, column 3.
    EXPECT_EQ(text_at(2, 3, 10), "12-15-2026");
    restart("12-15-2026 10:00:00");
    choose("{ENTER}", three(), 1, 0);
    EXPECT_EQ(text_at(2, 3, 10), std::string(10, ' '));
}

TEST_F(ChoiceListTest, BadArgumentsNeitherHangNorReadOutside) {
    // Every item empty: the moves come back where they started.
    EXPECT_EQ(choose("{UP}{DOWN}{ENTER}", {"", "", ""}, 1).sel, 1);
    // A sel outside the list is brought into it.
    restart("12-15-2026 10:00:00");
    // From 27, Up lands on 2, and from 0, Down lands on 2, as from the last and the first item.
    EXPECT_EQ(choose("{UP}{ENTER}", three(), 27).sel, 2);
    restart("12-15-2026 10:00:00");
    EXPECT_EQ(choose("{DOWN}{ENTER}", three(), 0).sel, 2);
    // A count beyond the items passed: the missing ones are gaps.
    restart("12-15-2026 10:00:00");
    // With a count of 5, items 4 and 5 are gaps, so Up from 1 wraps past them to 3.
    EXPECT_EQ(choose("{UP}{ENTER}", three(), 1, 0, 5).sel, 3);
    // No items at all.
    restart("12-15-2026 10:00:00");
    const Result r = choose("{DOWN}{ENTER}", {""}, 1, 0, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.end_key, 13);
}

TEST_F(ChoiceListTest, KitchenForm) {
    auto kitchen = [] {
        auto& o = common::profile().choice;
        o.skip_empty = false;
        o.wrap_sel = true;
        // With the beep kind, refused_sounds 2 makes each refused key beep twice.
        o.refused_sounds = 2;
        o.mono_highlight_bg = 7;
        common::profile().sound.kind = common::ErrorSoundKind::Beep;
    };
    const std::vector<std::string> gap = {"", "A", "", "C"};
    kitchen();
    EXPECT_EQ(choose("{DOWN}{ENTER}", gap, 1).sel, 2);  // gaps are not skipped
    restart("12-15-2026 10:00:00");
    kitchen();
    EXPECT_EQ(choose("{ENTER}", gap, 27).sel, 1);  // after an ESC the list opens on item 1
    restart("12-15-2026 10:00:00");
    kitchen();
    EXPECT_EQ(choose("2{ENTER}", gap, 1).sel, 2);  // a digit picks a gap too
    restart("12-15-2026 10:00:00");
    kitchen();
    EXPECT_EQ(choose("4{TAB}a0{ENTER}", gap, 1).sel, 1);
    EXPECT_EQ(h().sounds().size(), 4u);  // "4" and TAB: two beeps each; "a" and "0" none
    EXPECT_TRUE(h().sounds()[0].beep);
    restart("12-15-2026 10:00:00");
    kitchen();
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 15;
    choose("{ENTER}", gap, 1);
    // mono_highlight_bg 7 puts item 1's bar at 0 on 7.
    EXPECT_EQ(h().attr(6, 10), attr(0, 7));
}

TEST_F(ChoiceListTest, LookupAndPoleDisplayForms) {
    // tab_end_key makes TAB end the list with that code and keep the item moved to; with
    // esc_sets_sel false, ESC leaves sel as it was.
    common::profile().choice.tab_end_key = 99;
    Result r = choose("{DOWN}{TAB}", three(), 1);
    EXPECT_EQ(r.end_key, 99);
    EXPECT_EQ(r.sel, 2);
    restart("12-15-2026 10:00:00");
    common::profile().choice.esc_sets_sel = false;
    r = choose("{ESC}", three(), 3);
    EXPECT_EQ(r.end_key, 27);
    EXPECT_EQ(r.sel, 3);
}

TEST_F(ChoiceListTest, AKeyReaderOfTheProgramsOwn) {
    int calls = 0;
    // The reader sets the shared KeyCode, and the list takes its 133 as the F11 cancel, so both
    // values come back as 27.
    common::profile().choice.read_key = [&](const int&) {
        ++calls;
        common::shared().KeyCode = calls == 1 ? 133 : 13;  // F11 as that reader reports it
    };
    const Result r = choose("", three(), 2);
    EXPECT_EQ(r.end_key, 27);
    EXPECT_EQ(r.sel, 27);
}

}  // namespace
}  // namespace toolkit_test
