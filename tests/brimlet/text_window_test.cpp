// The text window: wrapping, the scroll bar's thumb, the keys, the size checks, and the
// documentation it shows.
#include "brimlet/text_window.h"

#include <algorithm>

#include "brimlet_fixture.h"
#include "common/shared.h"

namespace brimlet_test {
namespace {

using Lines = std::vector<std::string>;

TEST(WrapTextTest, BreaksAtCaretsAndBlanks) {
    struct Case {
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"", {""}},
        {"abc^def", {"abc", "def"}},
        {"^abc", {"", "abc"}},
        {"ab^^cd", {"ab", "", "cd"}},
        {"abc^", {"abc", ""}},
        {"abcdef^xyz", {"abcdef", "xyz"}},      // "^" at position 7: a break
        {"abcdefg^xy", {"abcdefg^xy"}},         // at position w - 2: none
        {"abcdefgh^xyz", {"abcdefgh^", "yz"}},  // cut after w - 1, "x" lost
        {"one two three four", {"one two", "three four"}},
        {"abcdefghijklmno", {"abcdefghi", "klmno"}},  // no blank: position w is dropped
        {"abcdefghij", {"abcdefghij"}},               // a last line of w characters
    };
    for (const Case& c : cases) EXPECT_EQ(brimlet::WrapText(c.text, 10), c.lines) << c.text;
}

TEST(ThumbRowTest, FirstLastAndShortTexts) {
    EXPECT_EQ(brimlet::ThumbRow(0, 237, 23), 1);
    EXPECT_EQ(brimlet::ThumbRow(216, 237, 23), 21);
    EXPECT_EQ(brimlet::ThumbRow(108, 237, 23), 11);
    EXPECT_EQ(brimlet::ThumbRow(0, 20, 23), 1);  // N = height - 3: no value, first row
    EXPECT_EQ(brimlet::ThumbRow(0, 5, 23), 1);
    EXPECT_EQ(brimlet::ThumbRow(9, 30, 23), 19);  // fewer than 2 x height - 5 lines
}

class TextWindowTest : public BrimletTest {
protected:
    // The thumb's screen row in the documentation window (bar in column 78).
    int thumb_row() {
        for (int r = 3; r <= 23; ++r)
            if (h().ch(r, 78) == 219) return r;
        return 0;
    }
};

TEST_F(TextWindowTest, TheDocumentationHasItsSizeAndFitsItsWindow) {
    const std::string text = brimlet::DocumentationText();
    EXPECT_EQ(text.size(), 11689u);
    const Lines lines = brimlet::WrapText(text, 76);
    EXPECT_EQ(lines.size(), 237u);
    size_t longest = 0;
    for (const std::string& l : lines) longest = std::max(longest, l.size());
    EXPECT_EQ(longest, 74u);
    EXPECT_EQ(text.find('\0'), std::string::npos);
}

TEST_F(TextWindowTest, TheDocumentationScrolls) {
    std::vector<int> thumbs;
    std::vector<std::string> first_rows;
    h().on_key([&](size_t) {
        thumbs.push_back(thumb_row());
        first_rows.push_back(h().row_bytes(3).substr(3, 74));
    });
    ASSERT_EQ(run("{UP}{DOWN}{END}{DOWN}{PGUP}{HOME}{ESC}", [] { brimlet::ShowDocumentation(); }),
              0);
    const Lines lines = brimlet::WrapText(brimlet::DocumentationText(), 76);
    auto field = [&](size_t i) {
        std::string l = lines[i];
        l.resize(74, ' ');
        return l;
    };
    EXPECT_EQ(thumbs, (std::vector<int>{3, 3, 3, 23, 23, 21, 3}));
    EXPECT_EQ(first_rows[0], field(0));
    EXPECT_EQ(first_rows[2], field(1));    // after Down
    EXPECT_EQ(first_rows[3], field(216));  // END: the last page
    EXPECT_EQ(first_rows[5], field(195));  // PgUp: 21 lines up
    EXPECT_EQ(h().row_bytes(25).substr(7, 19), "[\x18]   [\x19]   [PG UP]");
    EXPECT_EQ(h().ch(2, 3), 201);
    EXPECT_EQ(h().ch(24, 78), 188);
    EXPECT_EQ(h().fg(3, 4), 15);
    EXPECT_EQ(h().bg(3, 4), 1);
}

TEST_F(TextWindowTest, OnlyMovingKeysRedrawAndEdgesDoNot) {
    // A mark put inside the window before each key shows whether that key redrew the page.
    std::vector<bool> redrawn;
    h().on_key([&](size_t i) {
        if (i > 0) redrawn.push_back(h().ch(3, 4) != 'Z');
        con::screen().put_cell(3, 4, 'Z', 0x1F);
    });
    ASSERT_EQ(run("{UP}{DOWN}{PGDN}{END}{PGUP}{HOME}x{F1}{ESC}",
                  [] { brimlet::ShowTextWindow(3, 2, 76, 23, "short^text", 15, 1); }),
              0);
    EXPECT_EQ(redrawn, (std::vector<bool>{false, false, true, true, true, true, false, false}));
    EXPECT_EQ(h().ch(23, 4), ' ');  // rows under the last line are blank
}

TEST_F(TextWindowTest, AWindowOffTheScreenEndsTheProgram) {
    EXPECT_EQ(run("x", [] { brimlet::ShowTextWindow(6, 2, 76, 23, "text", 15, 1); }), 0);
    EXPECT_TRUE(h().shows("TOO WIDE"));
    restart();
    EXPECT_EQ(run("x", [] { brimlet::ShowTextWindow(3, 3, 76, 24, "text", 15, 1); }), 0);
    EXPECT_TRUE(h().shows("TOO HIGH"));
}

}  // namespace
}  // namespace brimlet_test
