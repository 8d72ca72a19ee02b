/*
 * Drives the device-error pop-up through the toolkit fixture. Scripted keys feed the pop-up, and
 * the key callback reads the screen while the box is still drawn. The tests check the box's text
 * and colours, the error tones, and the key code handed back through the reference argument. They
 * also check that every covered cell, the cursor and the colours come back once the pop-up
 * returns.
 */
#include "common/devicepopup.h"

#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

class DevicePopupTest : public ToolkitTest {
protected:
    // With no video pages, F2 opens nothing, so in the key-code cases it is swallowed and the wait
    // goes on.
    DevicePopupTest() { common::shared().NoVideoPages = 1; }
};

TEST_F(DevicePopupTest, ShowsTheNoticeAndRestoresItsCells) {
    std::vector<uint16_t> before, after;
    std::vector<std::string> box;
    uint8_t box_attr = 0, frame_attr = 0;
    // Runs when the key arrives, so the box is read while still drawn; it covers rows 9 to 15 and
    // columns 30 to 49.
    h().on_key([&](size_t) {
        box = region(9, 30, 20, 7);
        box_attr = h().attr(12, 30);
        frame_attr = h().attr(9, 31);
    });
    int code = 1;
    ASSERT_EQ(run("3",
                  [&] {
                      fill_pattern();
                      con::screen().put_cell(12, 40, 'B', 0x9E);  // blinking yellow on blue
                      con::locate_cursor(20, 5);
                      con::color_set(3, 5);
                      before = page_cells(0);
                      common::ErrorPopup(code);
                      after = page_cells(0);
                  }),
              0);
    EXPECT_EQ(code, 3);
    const std::vector<std::string> expected = {
        " ╔════════════════╗ ", " ║  DISK  ERROR   ║ ", " ║   No disk?     ║ ",
        " ║Write protected?║ ", " ║  Wrong disk?   ║ ", " ║ PRESS ANY KEY  ║ ",
        " ╚════════════════╝ ",
    };
    EXPECT_EQ(box, expected);
    EXPECT_EQ(box_attr, attr(15, 2));
    EXPECT_EQ(frame_attr, attr(15, 2));
    ASSERT_EQ(h().sounds().size(), 2u);
    EXPECT_EQ(h().sounds()[0].frequency, 1500);

    // Every covered cell is back, except that blinking does not come back.
    for (int r = 9; r <= 15; ++r)
        for (int c = 30; c <= 49; ++c) before[(r - 1) * 80 + (c - 1)] &= 0xFF7F;
    // A cell keeps its attribute in the low byte, so the mask above clears only its blink bit. The
    // index (r - 1) * 80 + (c - 1) turns 1-based row and column into a slot: row 12, column 40 is
    // 11 * 80 + 39 = 919.
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << "row " << i / 80 + 1 << " column " << i % 80 + 1;
    // The cell put down as 0x9E returns as 0x1E, the same colours with the blink bit 0x80 gone.
    EXPECT_EQ(h().attr(12, 40), 0x1E);
    // The cursor returns, and the colours are those of the cell that was under it.
    EXPECT_EQ(con::screen().cursor_row(), 20);
    EXPECT_EQ(con::screen().cursor_col(), 5);
    // The colours set with color_set(3, 5) are not what comes back. The saved attribute at row 20,
    // column 5 splits into foreground (low nibble) and background (next three bits).
    const uint8_t under = static_cast<uint8_t>(before[(20 - 1) * 80 + (5 - 1)] & 0xFF);
    EXPECT_EQ(con::screen().foreground(), under & 0x0F);
    EXPECT_EQ(con::screen().background(), (under >> 4) & 7);
}

TEST_F(DevicePopupTest, BlackAndWhiteBox) {
    // In black and white with MonoForeground 7, the box takes attr(0, 7), and a letter key hands
    // back code 0.
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 7;
    uint8_t box_attr = 0;
    h().on_key([&](size_t) { box_attr = h().attr(10, 32); });
    int code = 1;
    run("x", [&] { common::ErrorPopup(code); });
    EXPECT_EQ(box_attr, attr(0, 7));
    EXPECT_EQ(code, 0);
}

TEST_F(DevicePopupTest, HandsBackTheKeyCode) {
    struct Case {
        const char* keys;
        int code;
    };
    const Case cases[] = {
        {"3", 3},      {"4", 4}, {"{ENTER}", 13},
        {"{ESC}", 27}, {"a", 0}, {"{F2}1", 1}};  // F2 opens nothing without pages: the wait goes on
    for (const Case& c : cases) {
        // Each case starts over, and the page setting is made again after the restart.
        restart("12-15-2026 10:00:00");
        common::shared().NoVideoPages = 1;
        int code = 1;
        EXPECT_EQ(run(c.keys, [&] { common::ErrorPopup(code); }), 0) << c.keys;
        EXPECT_EQ(code, c.code) << c.keys;
    }
}

}  // namespace
}  // namespace toolkit_test
