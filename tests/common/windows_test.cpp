/*
 * These tests cover DrawBoxFrame, DrawShadowWindow and DrawShadowPanel. The arguments are taken as
 * column, row, width and height, followed for windows and panels by background and frame
 * foreground. Each draws on a screen of dots in 7 on 0 with an 'M' marker at row 1, column 1. The
 * checks read back characters, attributes, the colours left current and the scroll region. They
 * compare the colour form, which keeps or fills the inside and adds a shadow, with black-and-white
 * mode, which blanks the inside and draws only the frame. Frames placed against column 80 and row
 * 25 must not scroll the screen.
 */
#include "common/windows.h"

#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

class WindowsTest : public ToolkitTest {
protected:
    // Draws in `body` on a screen filled with dots in 7 on 0, a marker on row 1.
    void draw(const std::function<void()>& body) {
        ASSERT_EQ(run("",
                      [&] {
                          // The current colours are set to match the dots, so whatever body leaves
                          // current can be checked afterwards.
                          con::color_set(7, 0);
                          for (int r = 1; r <= 25; ++r)
                              for (int c = 1; c <= 80; ++c) con::screen().put_cell(r, c, '.', 0x07);
                          con::screen().put_cell(1, 1, 'M', 0x07);
                          body();
                      }),
                  0);
    }
    // Any scroll would move the marker off row 1, so finding 'M' still there shows that nothing
    // scrolled.
    void expect_not_scrolled() { EXPECT_EQ(h().ch(1, 1), 'M'); }
};

// In colour the frame takes the current colours (14 on 2) and the inside cells keep their own
// characters and attributes.
TEST_F(WindowsTest, BoxFrameInColourKeepsWhatIsInside) {
    draw([] {
        con::color_set(14, 2);
        common::DrawBoxFrame(5, 3, 6, 4);
    });
    const std::vector<std::string> expected = {
        "╔════╗",
        "║....║",
        "║....║",
        "╚════╝",
    };
    EXPECT_EQ(region(3, 5, 6, 4), expected);
    EXPECT_EQ(h().attr(3, 5), attr(14, 2));
    EXPECT_EQ(h().attr(4, 10), attr(14, 2));
    EXPECT_EQ(h().attr(4, 6), 0x07);  // the inside keeps its colours too
    EXPECT_EQ(region(2, 4, 8, 1)[0], "........");
    // DrawBoxFrame leaves the colours it drew with as the current ones.
    EXPECT_EQ(con::screen().foreground(), 14);
    EXPECT_EQ(con::screen().background(), 2);
}

// In black-and-white mode the inside is overwritten with blanks in the current colours, 0 on 7,
// while the cells outside the frame stay as they were.
TEST_F(WindowsTest, BoxFrameInBlackAndWhiteBlanksTheInside) {
    common::shared().ColorMode = 0;
    draw([] {
        con::color_set(0, 7);
        common::DrawBoxFrame(5, 3, 6, 4);
    });
    const std::vector<std::string> expected = {
        ".╔════╗.",
        ".║    ║.",
        ".║    ║.",
        ".╚════╝.",
    };
    EXPECT_EQ(region(3, 4, 8, 4), expected);
    EXPECT_EQ(h().attr(4, 7), attr(0, 7));
}

// Width 2 leaves only corners on each row. Height 2 gives just the top and bottom edges, so row 5
// below the second frame is untouched.
TEST_F(WindowsTest, SmallestFrames) {
    draw([] {
        common::DrawBoxFrame(3, 3, 2, 3);
        common::DrawBoxFrame(10, 3, 5, 2);
    });
    EXPECT_EQ(region(3, 3, 2, 3), (std::vector<std::string>{"╔╗", "║║", "╚╝"}));
    EXPECT_EQ(region(3, 10, 5, 3), (std::vector<std::string>{"╔═══╗", "╚═══╝", "....."}));
}

// The frame reaches column 80 and row 25 and is checked in both modes. The restart gives each pass
// a fresh console and default state before ColorMode is set.
TEST_F(WindowsTest, FramesAtTheRightAndBottomEdgesDoNotScroll) {
    for (int mode : {1, 0}) {
        restart("12-15-2026 10:00:00");
        common::shared().ColorMode = mode;
        draw([] { common::DrawBoxFrame(71, 21, 10, 5); });
        const std::vector<std::string> expected = {
            "╔════════╗",
            mode ? "║........║" : "║        ║",
            mode ? "║........║" : "║        ║",
            mode ? "║........║" : "║        ║",
            "╚════════╝",
        };
        EXPECT_EQ(region(21, 71, 10, 5), expected) << "mode " << mode;
        expect_not_scrolled();
        EXPECT_EQ(h().ch(20, 80), '.');
    }
}

// A scroll region of rows 5 to 10 set before drawing is back to the full screen, rows 1 to 25,
// afterwards.
TEST_F(WindowsTest, FramesResetTheScrollRegion) {
    draw([] {
        con::screen().view_print(5, 10);
        common::DrawBoxFrame(2, 2, 10, 3);
    });
    EXPECT_EQ(con::screen().view_top(), 1);
    EXPECT_EQ(con::screen().view_bottom(), 25);
}

// The frame is drawn one column inside the window. The shadow runs one column to the right, at
// column 79 from row 3, and one row below, at row 17 from column 3 to column 79. It takes 8 on 7
// where it falls outside the window's fill and 8 on 4 where it falls on the fill.
TEST_F(WindowsTest, ShadowWindowInColour) {
    draw([] {
        con::color_set(7, 0);
        common::DrawShadowWindow(2, 3, 77, 14, 4, 11);
    });
    // Window columns 2-78 on rows 3-16, frame columns 3-77.
    EXPECT_EQ(
        text_at(3, 2, 78), " ╔" + [] {
            std::string s;
            for (int i = 0; i < 73; ++i) s += "═";
            return s;
        }() + "╗ ▄");
    EXPECT_EQ(text_at(9, 2, 78), " ║" + std::string(73, ' ') + "║ █");
    EXPECT_EQ(text_at(16, 76, 4), "═╝ █");
    EXPECT_EQ(text_at(17, 2, 79).substr(0, 1), ".");
    EXPECT_EQ(h().ch(17, 3), 223);
    EXPECT_EQ(h().ch(17, 79), 223);
    EXPECT_EQ(h().ch(17, 80), '.');
    EXPECT_EQ(h().ch(2, 79), '.');
    // Colours: fill on 4, frame 11 on 4, shadow 8 on 7 (top) and 8 on the fill (sides).
    EXPECT_EQ(h().bg(3, 2), 4);
    EXPECT_EQ(h().bg(16, 78), 4);
    EXPECT_EQ(h().attr(3, 3), attr(11, 4));
    EXPECT_EQ(h().attr(10, 77), attr(11, 4));
    EXPECT_EQ(h().attr(3, 79), attr(8, 7));
    EXPECT_EQ(h().attr(10, 79), attr(8, 4));
    EXPECT_EQ(h().attr(17, 40), attr(8, 7));
    // The frame's colours, 11 on 4, are the ones left current.
    EXPECT_EQ(con::screen().foreground(), 11);
    EXPECT_EQ(con::screen().background(), 4);
}

// A frame foreground of 0 gives a frame in 15 on 1, which also stays current.
TEST_F(WindowsTest, ShadowWindowWithForegroundZeroLeavesBrightWhite) {
    draw([] { common::DrawShadowWindow(10, 5, 20, 5, 1, 0); });
    EXPECT_EQ(h().attr(5, 11), attr(15, 1));
    EXPECT_EQ(con::screen().foreground(), 15);
    EXPECT_EQ(con::screen().background(), 1);
}

// In black-and-white the fill and the shadow are skipped: columns 1, 2 and 79 to 80, and all of
// row 17, keep their dots. The frame and its blanked inside use the current colours, 7 on 0.
TEST_F(WindowsTest, ShadowWindowInBlackAndWhiteDrawsOnlyTheFrame) {
    common::shared().ColorMode = 0;
    draw([] {
        con::color_set(7, 0);
        common::DrawShadowWindow(2, 3, 77, 14, 4, 11);
    });
    EXPECT_EQ(text_at(3, 1, 4), "..╔═");
    EXPECT_EQ(text_at(3, 76, 5), "═╗...");
    EXPECT_EQ(text_at(9, 1, 80),
              ".."
              "║" +
                  std::string(73, ' ') +
                  "║"
                  "...");
    EXPECT_EQ(text_at(16, 3, 1), "╚");
    EXPECT_EQ(text_at(17, 1, 80), std::string(80, '.'));
    EXPECT_EQ(h().attr(9, 40), attr(7, 0));
    EXPECT_EQ(con::screen().foreground(), 7);
    EXPECT_EQ(con::screen().background(), 0);
}

// The window covers rows 12 to 24 and columns 3 to 79, so its shadow lands exactly on column 80
// and row 25.
TEST_F(WindowsTest, ShadowWindowAtTheRightAndBottomEdgesDoesNotScroll) {
    draw([] { common::DrawShadowWindow(3, 12, 77, 13, 1, 0); });
    // Window rows 12-24, columns 3-79; shadow column 80 and row 25 (columns 4-80).
    EXPECT_EQ(h().ch(12, 80), 220);
    EXPECT_EQ(h().ch(24, 80), 219);
    EXPECT_EQ(h().ch(25, 3), '.');
    EXPECT_EQ(h().ch(25, 4), 223);
    EXPECT_EQ(h().ch(25, 80), 223);
    EXPECT_EQ(h().ch(24, 4), 200);
    EXPECT_EQ(h().ch(24, 78), 188);
    EXPECT_EQ(h().ch(11, 3), '.');
    expect_not_scrolled();
}

// A one-row panel at column 5, row 4, width 10 has a shadow cell at column 15 of row 4 and a
// shadow row along row 5 from column 6. Afterwards 8 on 2 is current and the cursor is back at the
// panel's first cell.
TEST_F(WindowsTest, ShadowPanelOfOneRow) {
    draw([] { common::DrawShadowPanel(5, 4, 10, 1, 2); });
    EXPECT_EQ(text_at(4, 4, 12), "." + std::string(10, ' ') + "▄");
    EXPECT_EQ(text_at(5, 5, 11), ".▀▀▀▀▀▀▀▀▀▀");
    EXPECT_EQ(h().bg(4, 5), 2);
    EXPECT_EQ(con::screen().foreground(), 8);
    EXPECT_EQ(con::screen().background(), 2);
    EXPECT_EQ(con::screen().cursor_row(), 4);
    EXPECT_EQ(con::screen().cursor_col(), 5);
}

}  // namespace
}  // namespace toolkit_test
