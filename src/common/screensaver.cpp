/*
 * Shows a bouncing one- or two-line text on video page 1 until a key arrives, then restores page
 * 0, the colours and the cursor. ScreenSaver reads the profile's options and saves the attribute
 * and position of the cursor cell. It switches pages under the silent error handler and prepares
 * the lines. Then it loops: clear, draw, move and poll the keyboard for one 0.3-second step.
 */
#include "common/screensaver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "common/profile.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "console/clock.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace common {

namespace {

constexpr double kStepSeconds = 0.3;

// The lines to show: [1] and [2], trimmed, a lone second line moved to the first place.
void PrepareLines(std::array<std::string, 3>& lines, const ScreenSaverOptions& o) {
    // An empty or all-blank store name replaces the first line with the profile's blank store
    // text.
    if (TrimBlanks(shared().DataFileName).empty()) lines[1] = o.blank_store_text;
    lines[1] = TrimTrailingBlanks(lines[1]);
    lines[2] = TrimTrailingBlanks(lines[2]);
    // For example, lines "" and "X" become "X" and "", so the single line is drawn on the first
    // row.
    if (lines[1].empty() && !lines[2].empty()) std::swap(lines[1], lines[2]);
}

// One coordinate moving by its step, turned back at the bounds low..high.
void Bounce(int& at, int& step, int low, int high) {
    const int before = at;
    at += step;
    if (at < low || at > high) {
        step = -step;
        // A step past a bound reverses and starts again from the old place: at 79 with step 2 and
        // high 80 gives 81, so step becomes -2 and at becomes 77.
        at = before + step;
    }
}

// Sleeps on the key queue for one step; true when a key came (it is dropped).
bool KeyWithinStep() { return !con::keyboard().wait_key(kStepSeconds).empty(); }

void Restore(uint8_t attr, int row, int col) {
    con::Screen& s = con::screen();
    s.screen_page(0, 0);
    s.view_print();
    // The attribute's low nibble is the foreground, bit 7 adds 16 to it, and bits 4-6 are the
    // background.
    s.color_set((attr & 0x0F) + ((attr & 0x80) ? 16 : 0), (attr >> 4) & 0x07);
    s.locate_cursor(row, col);
}

}  // namespace

void ScreenSaver() {
    const ScreenSaverOptions& o = profile().saver;
    Shared& sh = shared();
    if (o.needs_video_pages && sh.NoVideoPages == 1) return;
    if (o.on_start) o.on_start();
    con::Screen& s = con::screen();
    std::mt19937 random(static_cast<uint32_t>(con::clock().seconds_since_midnight() * 1000.0));
    std::uniform_real_distribution<double> below_one(0.0, 1.0);
    const uint8_t attr = s.screen_attr(s.cursor_row(), s.cursor_col());
    const int row = s.cursor_row(), col = s.cursor_col();

    sh.ErrorFlag = 0;
    arm_silent_handler();
    // A failure to show page 1 sets ErrorFlag, either through the silent handler or through the
    // false return; page 0 is then put back and nothing is drawn.
    if (!s.screen_page(1, 1)) sh.ErrorFlag = 1;
    disarm_handlers();
    if (sh.ErrorFlag != 0) {
        s.screen_page(0, 0);
        s.view_print();
        return;
    }

    std::array<std::string, 3> own{};
    std::array<std::string, 3>& lines = o.lines ? o.lines() : own;
    PrepareLines(lines, o);
    const int width = static_cast<int>(std::max(lines[1].size(), lines[2].size()));
    const int count = lines[2].empty() ? 1 : 2;

    int x = static_cast<int>(std::lround(25 * below_one(random)));
    int y = static_cast<int>(std::lround(20 * below_one(random)));
    int dx = 1 + static_cast<int>(std::lround(2 * below_one(random)));
    int dy = 1;
    for (;;) {
        s.cls_screen();
        if (o.cursor_off) s.cursor_visible(false);
        // An x of 0, possible from the first random position, skips drawing for that step.
        if (x != 0) {
            PutClippedText(y + 1, x, lines[1]);
            PutClippedText(y + 2, x, lines[2]);
        }
        Bounce(x, dx, 1, 80 - width);
        Bounce(y, dy, 0, 24 - count);
        const bool key = KeyWithinStep();
        if (o.after_poll) o.after_poll();
        if (key) break;
    }
    Restore(attr, row, col);
}

}  // namespace common
