// One frame of the console as pixels: the shown page's cells drawn with the code-page-437
// glyphs in the palette's colours, blinking text and the text cursor in the given phase.
// No windowing calls: the window uploads the pixels, and tests can look at them directly.
#pragma once

#include <cstdint>
#include <vector>

#include "console/screen.h"
#include "console/window/font.h"

namespace con::window {

constexpr int kFrameWidth = 640;   // 80 cells of 8 pixels, or 40 of 16
constexpr int kFrameHeight = 400;  // 25 rows of 16 pixels

// Which half of their blink cycle blinking text and the cursor are in.
struct BlinkPhase {
    bool text_on = true;
    bool cursor_on = true;
};

// Seconds a blink half-cycle lasts (as on a VGA: text 32 frames, cursor 16 frames at 70 Hz).
constexpr double kTextBlinkSeconds = 32.0 / 70.0;
constexpr double kCursorBlinkSeconds = 16.0 / 70.0;
// The phase at `seconds` of a steady clock.
BlinkPhase blink_phase(double seconds);
// The time of the first blink edge after `seconds` (on the same clock) that changes the
// screen: the cursor's when it is shown, the text's when a shown cell blinks; infinity
// when nothing blinks.
double next_blink_edge(double seconds, bool cursor_shown, bool text_blinks);

// Draws `s` into `rgb` (kFrameWidth x kFrameHeight, 3 bytes a pixel, top row first).
void render_frame(const ScreenSnapshot& s, const GlyphSet& glyphs, BlinkPhase phase,
                  std::vector<uint8_t>& rgb);
// Draws one cell (1-based), with the cursor when it stands there, into a frame that
// render_frame() has sized.
void render_cell(const ScreenSnapshot& s, const GlyphSet& glyphs, BlinkPhase phase, int row,
                 int col, std::vector<uint8_t>& rgb);
// Draws every cell of one row (1-based) into a frame that render_frame() has sized.
void render_row(const ScreenSnapshot& s, const GlyphSet& glyphs, BlinkPhase phase, int row,
                std::vector<uint8_t>& rgb);
// Whether the text blink phase changes anything on `s` (a shown cell has the blink bit).
bool shows_blinking(const ScreenSnapshot& s);

}  // namespace con::window
