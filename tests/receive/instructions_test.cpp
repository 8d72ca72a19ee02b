// The instruction texts and the text pager: scrolling keys, scroll bar, screen layout, and
// the document menu of inventory mode.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/profile.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "console/console.h"
#include "receive/receive_texts.h"
#include "receive/state.h"
#include "receive/steps.h"
#include "support/harness.h"
#include "support/program_test.h"

namespace {

class PagerTest : public testing_support::ProgramTest {
protected:
    PagerTest() { restart(); }
    void set_program() override { receive::LoadReceiveTexts(); }

    // A text of n lines "line 1" ... "line n" in an array as large as the pager needs.
    static std::vector<std::string> Text(int n) {
        std::vector<std::string> lines(static_cast<size_t>(n) + 23);
        for (int i = 1; i <= n; ++i) lines[static_cast<size_t>(i)] = "line " + std::to_string(i);
        return lines;
    }
    // The line number shown on row r (0 for a blank row).
    int LineOnRow(int r) const {
        const std::string text = h().row(r).substr(3, 75);
        if (text.rfind("line ", 0) != 0) return 0;
        return std::stoi(text.substr(5));
    }
    // Runs the pager on an n-line text with `keys` (ESC is added) and returns the top line
    // shown after each key.
    std::vector<int> Tops(int n, const std::string& keys) {
        std::vector<int> tops;
        h().on_key([&](size_t i) {
            if (i > 0) tops.push_back(LineOnRow(1));
        });
        const auto lines = Text(n);
        EXPECT_EQ(run(keys + "{ESC}", [&] { receive::TextPager(lines, n + 1); }), 0);
        return tops;
    }
    int MarkerRowAfter(int n, const std::string& keys) {
        Tops(n, keys);
        int marker = 0;
        for (int r = 1; r <= 23; ++r) {
            const int ch = h().ch(r, 80);
            EXPECT_TRUE(ch == 219 || ch == 176);
            if (ch == 219) marker = r;
        }
        return marker;
    }
};

TEST_F(PagerTest, PageDownMovesOnOnlyFromAFullPage) {
    const std::string pgdn5 = "{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}";
    EXPECT_EQ(Tops(97, pgdn5), (std::vector<int>{24, 47, 70, 93, 93}));
    EXPECT_EQ(Tops(73, pgdn5), (std::vector<int>{24, 47, 70, 70, 70}));
    EXPECT_EQ(Tops(52, pgdn5), (std::vector<int>{24, 47, 47, 47, 47}));
    // Down still goes on one line at a time, up to the last line.
    EXPECT_EQ(Tops(52, "{PGDN}{PGDN}{DOWN}{DOWN}{END}{DOWN}"),
              (std::vector<int>{24, 47, 48, 49, 52, 52}));
}

TEST_F(PagerTest, TheOtherKeys) {
    struct Case {
        const char* keys;
        std::vector<int> tops;
    };
    for (const Case& c :
         {Case{"{UP}", {1}}, Case{"{END}", {73}}, Case{"{END}{HOME}", {73, 1}},
          Case{"{DOWN}{DOWN}{DOWN}{PGUP}", {2, 3, 4, 1}},
          Case{"{PGDN}{PGDN}{PGUP}{UP}", {24, 47, 24, 23}}, Case{"{DOWN}x{F1}", {2, 2, 2}}}) {
        EXPECT_EQ(Tops(73, c.keys), c.tops) << c.keys;
    }
}

TEST_F(PagerTest, EndShowsTheLastLineAloneAboveBlankRows) {
    Tops(73, "{END}");
    EXPECT_EQ(LineOnRow(1), 73);
    for (int r = 2; r <= 23; ++r) EXPECT_EQ(h().row(r).substr(0, 79), std::string(79, ' ')) << r;
}

TEST_F(PagerTest, TheScrollMarker) {
    EXPECT_EQ(MarkerRowAfter(97, ""), 1);
    EXPECT_EQ(MarkerRowAfter(97, "{END}"), 0);  // b = 23: no row shows it
    EXPECT_EQ(MarkerRowAfter(97, "{END}{UP}"), 23);
    EXPECT_EQ(MarkerRowAfter(73, "{END}"), 23);
    EXPECT_EQ(MarkerRowAfter(52, "{END}"), 23);
    EXPECT_EQ(MarkerRowAfter(97, "{PGDN}"), 6);  // 23 / 98 x 23 = 5.4
}

TEST_F(PagerTest, ScreenLayoutAndColours) {
    auto lines = Text(5);
    lines[2] = std::string(74, 'a') + "bcd";  // cut to 75 characters
    run("{ESC}", [&] { receive::TextPager(lines, 6); });
    const std::string legend = std::string("  [\x18] [\x19]  [PG UP]  [PG DN]  [HOME]  [END]") +
                               std::string(22, ' ') + "[ESC] = Cancel  ";
    EXPECT_EQ(legend.size(), 80u);
    EXPECT_EQ(h().row_bytes(25), legend);
    EXPECT_EQ(h().row_bytes(24), std::string(80, '\xCD'));
    EXPECT_EQ(h().row(1).substr(0, 12), "   line 1   ");
    EXPECT_EQ(h().row(2).substr(3, 76), std::string(74, 'a') + "b ");
    EXPECT_EQ(h().attr(1, 4), 0x1F);
    EXPECT_EQ(h().attr(24, 1), 0x1F);
    EXPECT_EQ(h().attr(25, 1), 0x70);
    EXPECT_EQ(h().attr(10, 80), 0x1F);
    EXPECT_FALSE(h().cursor_visible());

    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 15;
    con::color_set(15, 0);
    run("{ESC}", [&] { receive::TextPager(lines, 6); });
    EXPECT_EQ(h().attr(1, 4), 0x0F);
    EXPECT_EQ(h().attr(25, 1), 0x0F);
    EXPECT_EQ(h().attr(24, 1), 0x0F);
}

TEST_F(PagerTest, ReceivingModeShowsItsTextAndEscReturns) {
    bool shown = false;
    h().on_key([&](size_t) { shown = shown || h().shows("RECEIVING MERCHANDISE"); });
    EXPECT_EQ(run("{END}{ESC}", [] { receive::ShowInstructions(); }), 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(h().shows("Press [ESC] to return."));  // the last line, on row 1
    EXPECT_EQ(h().keys_given(), 2u);
}

TEST_F(PagerTest, InventoryModeChoosesADocumentUntilCancel) {
    receive::state().InventoryMode = 1;
    std::vector<std::string> seen;
    h().on_key([&](size_t) {
        if (h().shows("Choose document.")) seen.push_back("menu");
        if (h().shows("ORGANIZING YOUR INVENTORY")) seen.push_back("organizing");
        if (h().shows("ENTERING YOUR INVENTORY") && !h().shows("Choose"))
            seen.push_back("entering");
    });
    EXPECT_EQ(run("{ENTER}{END}{ESC}2{ENTER}{END}{ESC}{ESC}", [] { receive::ShowInstructions(); }),
              0);
    // (At END the title has scrolled away.)
    EXPECT_EQ(seen,
              (std::vector<std::string>{"menu", "organizing", "menu", "menu", "entering", "menu"}));
    EXPECT_EQ(run("3{ENTER}", [] { receive::ShowInstructions(); }), 0);
    EXPECT_EQ(h().keys_given(), 2u);
}

TEST_F(PagerTest, TheShorterTextShowsNoLinesOfTheLongerOne) {
    receive::state().InventoryMode = 1;
    std::string rows_at_end;
    h().on_key([&](size_t i) {
        if (i == 6) rows_at_end = h().screen();  // before the second ESC: the 52-line text at END
    });
    run("{ENTER}{END}{ESC}2{ENTER}{END}{ESC}3{ENTER}", [] { receive::ShowInstructions(); });
    // Rows 2-23 under the last line of the second text are blank.
    const auto rows = rows_at_end;
    size_t start = rows.find('\n');
    for (int r = 2; r <= 23; ++r) {
        const size_t end = rows.find('\n', start + 1);
        EXPECT_EQ(rows.substr(start + 1, 3 + 75).find_first_not_of(' '), std::string::npos) << r;
        start = end;
    }
}

TEST_F(PagerTest, TheTextsHaveTheirLineCountsAndWidths) {
    struct Text {
        const char* label;
        int lines;
        const char* next;  // starting point after it, "" for the end of the block
    };
    int longest = 0;
    common::text_load(receive::kReceiveTexts);  // receive's own items alone: ReceivingHelp ends it
    for (const Text& t :
         {Text{"InventoryHelpOrganizing", 73, "InventoryHelpEntering"},
          Text{"InventoryHelpEntering", 52, "ReceivingHelp"}, Text{"ReceivingHelp", 97, ""}}) {
        common::text_restore(t.label);
        for (int i = 0; i < t.lines; ++i) {
            const std::string line = common::text_read();
            EXPECT_LE(line.size(), 73u) << t.label << " " << i + 1;
            longest = std::max(longest, static_cast<int>(line.size()));
        }
        if (*t.next != '\0') {
            const std::string after = common::text_read();
            common::text_restore(t.next);
            EXPECT_EQ(after, common::text_read()) << t.label;
        } else {
            con::errors_reset();
            common::arm_silent_handler();
            common::text_read();
            common::disarm_handlers();
            EXPECT_EQ(con::last_error(), 62) << t.label;
        }
    }
    EXPECT_EQ(longest, 73);
}

}  // namespace
