// The frame the window shows: cells in their colours, 40-column cells twice as wide,
// blinking text and the cursor in their blink phase.
#include "console/render.h"

#include <gtest/gtest.h>

namespace {

using con::BlinkPhase;
using con::GlyphSet;
using con::kFrameWidth;
using con::ScreenSnapshot;

constexpr uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kGrey = 0xAAAAAA, kYellow = 0xFFFF55;

// The frame holds three bytes per pixel, red, green, blue, in rows of kFrameWidth pixels; the
// result packs them as 0xRRGGBB to compare with the colour constants.
uint32_t pixel(const std::vector<uint8_t>& rgb, int x, int y) {
    const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * kFrameWidth + x) * 3;
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        const uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
        // Palette index i is the colour for nibble value i, so attribute 0x1E draws index 14
        // (kYellow) on index 1 (kBlue).
        for (int i = 0; i < 16; ++i) snap.palette_rgb[i] = vga[i];
        // Glyph 'X': left half of every row lit.
        glyphs.glyphs['X'].fill(0xF0);
    }
    void draw(BlinkPhase phase = {}) { con::render_frame(snap, glyphs, phase, rgb); }

    ScreenSnapshot snap;
    GlyphSet glyphs;
    std::vector<uint8_t> rgb;
};

TEST_F(Frame, CellsShowTheirGlyphInTheirColours) {
    snap.page.cells[2][4] = {'X', 0x1E};  // row 3, column 5: yellow on blue
    draw();
    ASSERT_EQ(rgb.size(), 640u * 400u * 3u);
    // Cells are 8 by 16 pixels, so 80 by 25 cells fill 640 by 400; row 3, column 5 starts at x 32,
    // y 32, its left four pixel columns in the foreground and its right four in the background.
    const int x0 = 4 * 8, y0 = 2 * 16;
    EXPECT_EQ(pixel(rgb, x0, y0), kYellow);
    EXPECT_EQ(pixel(rgb, x0 + 3, y0 + 15), kYellow);
    EXPECT_EQ(pixel(rgb, x0 + 4, y0), kBlue);
    EXPECT_EQ(pixel(rgb, x0 + 7, y0 + 15), kBlue);
    EXPECT_EQ(pixel(rgb, x0 + 8, y0), kBlack) << "the next cell is a blank in grey on black";
    EXPECT_EQ(pixel(rgb, 639, 399), kBlack);
}

TEST_F(Frame, FortyColumnCellsAreSixteenPixelsWide) {
    // In 40 columns cell i starts at x 16i, so column 2 lights x 16 to 23 for its four glyph
    // pixels; x 632 is where column 80's cell would sit in 80 columns.
    snap.columns = 40;
    snap.page.cells[0][1] = {'X', 0x07};   // row 1, column 2
    snap.page.cells[0][79] = {'X', 0x07};  // not shown in 40 columns
    draw();
    EXPECT_EQ(pixel(rgb, 15, 0), kBlack);
    EXPECT_EQ(pixel(rgb, 16, 0), kGrey);
    EXPECT_EQ(pixel(rgb, 23, 0), kGrey) << "each glyph pixel is two pixels wide";
    EXPECT_EQ(pixel(rgb, 24, 0), kBlack);
    EXPECT_EQ(pixel(rgb, 632, 0), kBlack);
}

TEST_F(Frame, BlinkingTextIsHiddenInTheOffPhase) {
    // Bit 7 of the attribute marks blinking; in the off text phase the cell shows only its
    // background.
    snap.page.cells[0][0] = {'X', 0x8E};  // blinking yellow on black
    EXPECT_TRUE(con::shows_blinking(snap));
    draw({true, true});
    EXPECT_EQ(pixel(rgb, 0, 0), kYellow);
    draw({false, true});
    EXPECT_EQ(pixel(rgb, 0, 0), kBlack);
    snap.page.cells[0][0].attr = 0x0E;
    EXPECT_FALSE(con::shows_blinking(snap));
}

TEST_F(Frame, TheCursorCoversItsScanLinesInTheCellsForeground) {
    snap.page.cells[9][19] = {' ', 0x1E};
    snap.cursor_row = 10, snap.cursor_col = 20;
    snap.cursor_visible = true;
    snap.cursor_start = 14, snap.cursor_stop = 15;
    const int x = 19 * 8 + 2, y = 9 * 16;
    draw({true, true});
    EXPECT_EQ(pixel(rgb, x, y + 13), kBlue);
    EXPECT_EQ(pixel(rgb, x, y + 14), kYellow);
    EXPECT_EQ(pixel(rgb, x, y + 15), kYellow);
    draw({true, false});
    EXPECT_EQ(pixel(rgb, x, y + 14), kBlue) << "off phase of the cursor blink";
    snap.cursor_start = 0, snap.cursor_stop = 15;
    draw({true, true});
    EXPECT_EQ(pixel(rgb, x, y), kYellow) << "a block cursor";
    snap.cursor_visible = false;
    draw({true, true});
    EXPECT_EQ(pixel(rgb, x, y + 15), kBlue);
}

TEST_F(Frame, RedrawingOneCellMatchesAWholeFrame) {
    snap.page.cells[0][0] = {'X', 0x8E};
    snap.cursor_visible = true;
    snap.cursor_row = 25, snap.cursor_col = 80;
    draw({true, true});
    // Only the blinking cell and the cursor cell, at the last position 25, 80, change with the
    // phase, so redrawing just those two in the off phase must equal a whole off-phase frame.
    con::render_cell(snap, glyphs, {false, false}, 1, 1, rgb);
    con::render_cell(snap, glyphs, {false, false}, 25, 80, rgb);
    std::vector<uint8_t> whole;
    con::render_frame(snap, glyphs, {false, false}, whole);
    EXPECT_EQ(rgb, whole);
}

TEST(BlinkPhase, TextAndCursorBlinkAtTheirOwnPace) {
    using con::blink_phase;
    // At 1.5 cursor periods the cursor is off while text is still on, and text is off at 1.5 text
    // periods, so each blinks on its own period.
    EXPECT_TRUE(blink_phase(0).text_on);
    EXPECT_TRUE(blink_phase(0).cursor_on);
    EXPECT_TRUE(blink_phase(con::kCursorBlinkSeconds * 1.5).text_on);
    EXPECT_FALSE(blink_phase(con::kCursorBlinkSeconds * 1.5).cursor_on);
    EXPECT_FALSE(blink_phase(con::kTextBlinkSeconds * 1.5).text_on);
}

}  // namespace
