/*
 * Turns a ScreenSnapshot of text cells into an RGB frame of kFrameWidth by kFrameHeight pixels,
 * three bytes per pixel. render_frame sizes and blackens the buffer, then draws every row.
 * render_row and render_cell draw into a buffer that already has that size. blink_phase turns a
 * time in seconds into on/off states for blinking text and for the cursor. next_blink_edge gives
 * the time at which either state next flips, and shows_blinking tells whether any shown cell
 * blinks at all.
 */
#include "console/render.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace con {

namespace {

// Red, green and blue come from bits 16–23, 8–15 and 0–7 of colour; 0xAA00AA gives 0xAA, 0x00,
// 0xAA. There is no bounds check: callers keep x and y inside the frame.
void put_pixel(std::vector<uint8_t>& rgb, int x, int y, uint32_t colour) {
    uint8_t* p = rgb.data() + (static_cast<size_t>(y) * kFrameWidth + x) * 3;
    p[0] = static_cast<uint8_t>(colour >> 16);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour);
}

// Any column count other than 40 is drawn as 80.
int shown_columns(const ScreenSnapshot& s) { return s.columns == 40 ? 40 : 80; }

// Scan line `y` of the cell is covered by the cursor of shape start..stop; a start line
// below the stop line shows the cursor in two parts, wrapping round.
bool cursor_line(const ScreenSnapshot& s, int y) {
    const int start = std::clamp(s.cursor_start, 0, kGlyphHeight - 1);
    const int stop = std::clamp(s.cursor_stop, 0, kGlyphHeight - 1);
    return start <= stop ? (y >= start && y <= stop) : (y >= start || y <= stop);
}

}  // namespace

BlinkPhase blink_phase(double seconds) {
    return {std::fmod(seconds, 2 * kTextBlinkSeconds) < kTextBlinkSeconds,
            std::fmod(seconds, 2 * kCursorBlinkSeconds) < kCursorBlinkSeconds};
}

double next_blink_edge(double seconds, bool cursor_shown, bool text_blinks) {
    // Gives the smallest multiple of `half` strictly after `seconds`; at exactly 3h it gives 4h,
    // never the current instant.
    auto next = [seconds](double half) { return (std::floor(seconds / half) + 1) * half; };
    // Infinity when nothing blinks means there is no edge to wake for.
    double edge = std::numeric_limits<double>::infinity();
    if (cursor_shown) edge = next(kCursorBlinkSeconds);
    if (text_blinks) edge = std::min(edge, next(kTextBlinkSeconds));
    return edge;
}

// Bit 0x80 of an attribute is the blink bit; only the columns actually shown are looked at.
bool shows_blinking(const ScreenSnapshot& s) {
    const int cols = shown_columns(s);
    for (const auto& row : s.page.cells)
        for (int c = 0; c < cols; ++c)
            if (row[c].attr & 0x80) return true;
    return false;
}

void render_cell(const ScreenSnapshot& s, const GlyphSet& glyphs, BlinkPhase phase, int row,
                 int col, std::vector<uint8_t>& rgb) {
    const int cols = shown_columns(s);
    // Rows and columns are 1-based; positions outside the shown grid are ignored.
    if (row < 1 || row > kRows || col < 1 || col > cols) return;
    // Each glyph bit is repeated `scale` pixels wide, so 40 columns fill the same frame width as
    // 80.
    const int scale = kFrameWidth / (cols * kGlyphWidth);  // 1, or 2 in 40-column mode
    const int cell_w = kGlyphWidth * scale;
    const Cell& cell = s.page.cells[row - 1][col - 1];
    // Foreground is the low four attribute bits and background bits 4–6; attribute 0x9E gives
    // foreground 14, background 1, blinking.
    const uint32_t fg = s.palette_rgb[cell.attr & 0x0F];
    const uint32_t bg = s.palette_rgb[(cell.attr >> 4) & 0x07];
    // Blinking text in its off phase is drawn as background only.
    const bool hidden = (cell.attr & 0x80) && !phase.text_on;
    const bool cursor =
        s.cursor_visible && phase.cursor_on && s.cursor_row == row && s.cursor_col == col;
    const Glyph& g = glyphs.glyphs[cell.ch];
    const int x0 = (col - 1) * cell_w, y0 = (row - 1) * kGlyphHeight;
    for (int y = 0; y < kGlyphHeight; ++y) {
        // Cursor lines are lit in the foreground colour over the glyph, even while blinking text
        // is hidden.
        const uint8_t bits = (cursor && cursor_line(s, y)) ? 0xFF : hidden ? 0 : g[y];
        for (int x = 0; x < cell_w; ++x)
            put_pixel(rgb, x0 + x, y0 + y, (bits & (0x80 >> (x / scale))) ? fg : bg);
    }
}

void render_row(const ScreenSnapshot& s, const GlyphSet& glyphs, BlinkPhase phase, int row,
                std::vector<uint8_t>& rgb) {
    const int cols = shown_columns(s);
    for (int c = 1; c <= cols; ++c) render_cell(s, glyphs, phase, row, c, rgb);
}

void render_frame(const ScreenSnapshot& s, const GlyphSet& glyphs, BlinkPhase phase,
                  std::vector<uint8_t>& rgb) {
    // assign both resizes and blackens, so a buffer of any size can be passed in.
    rgb.assign(static_cast<size_t>(kFrameWidth) * kFrameHeight * 3, 0);
    for (int r = 1; r <= kRows; ++r) render_row(s, glyphs, phase, r, rgb);
}

}  // namespace con
