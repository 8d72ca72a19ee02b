/*
 * Draws the opening screens and the closing one from profile().opening. BannerScreen and
 * WelcomeScreen draw windows and texts, fill lines from the text block, and wait through read_key,
 * which leaves the key in shared().KeyCode. WelcomeScreen redraws after a look switch or setup,
 * and goes on until Enter returns or Esc calls GoodbyeExit. GoodbyeExit shows its window for two
 * seconds, then ends the program in the way the options choose.
 */
#include "common/opening.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/keyreader.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/profile.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "common/windows.h"
#include "console/clock.h"
#include "console/errors.h"
#include "console/numtext.h"
#include "console/screen.h"

namespace common {

namespace {

constexpr char kLowerHalf = static_cast<char>(220), kFullBlock = static_cast<char>(219);
constexpr char kJoinLeft = static_cast<char>(185), kJoinRight = static_cast<char>(204);

// The good-bye window stays up this long.
constexpr double kGoodbyeSeconds = 2.0;
// The wait sleeps in steps this short, so that the clock's wrap at midnight ends it.
constexpr double kGoodbyeStep = 0.25;

const OpeningOptions& opts() { return profile().opening; }

void put(const ScreenText& t) {
    // A row of 0 or less leaves the text out.
    if (t.row > 0) PutText(t.row, t.column, t.text);
}

void draw_window(const ScreenWindow& w) {
    // A width of 0 or less means no window; in black and white, a full-frame window gets only its
    // frame.
    if (w.width <= 0) return;
    if (w.mono_full_frame && !ColourLook()) {
        DrawBoxFrame(w.column, w.row, w.width, w.height);
        return;
    }
    DrawShadowWindow(w.column, w.row, w.width, w.height, w.background, w.foreground);
}

// One key through the program's key reader; wake-ups without a key wait again.
void read_key() {
    const OpeningOptions& o = opts();
    for (;;) {
        const int no_clock = 0;
        // A program's own reader may stand in for GetKeyPolling, and both get clock 0. woken
        // reports a return that brought no key, so the loop reads again.
        if (o.read_key) o.read_key(no_clock);
        else GetKeyPolling(no_clock);
        if (!(o.woken && o.woken())) return;
    }
}

std::string welcome_title() {
    const WelcomeOptions& w = opts().welcome;
    return kJoinLeft + (" Welcome to '" + w.title + w.title_close) + kJoinRight;
}

void draw_title_tab() {
    const WelcomeOptions& w = opts().welcome;
    const std::string title = welcome_title();
    const int length = static_cast<int>(title.size());
    // Centred on column 40 unless title_column is set: a 30-character title starts at column 25,
    // and the blanks cover columns 24 to 55.
    const int first = w.title_column > 0 ? w.title_column : 40 - length / 2;
    con::locate_cursor(1, first - 1);
    con::print_text(std::string(static_cast<size_t>(length) + 2, ' '));
    if (ColourLook()) {
        con::color_set(8, 7);
        con::print_text(std::string(1, kLowerHalf));
        con::color_set(15, 1);
    }
    DrawBoxFrame(first, 1, length, 3);
    con::locate_cursor(2, first);
    con::print_text(title);
}

void draw_welcome() {
    const WelcomeOptions& w = opts().welcome;
    const bool colour = ColourLook();
    ClearScreenIn(15, 7);
    // Names the look that Tab switches to, so the colour look offers "B & W".
    const std::string look_word = colour ? "B & W" : "Color";

    draw_window(w.main_window);
    SetLook({15, 1}, {});
    draw_title_tab();

    if (!w.intro_label.empty()) text_restore(w.intro_label);
    // An empty Colours leaves both colours unchanged in the black-and-white look.
    SetLook({11, -1}, {});
    // Sixteen lines from the text block, read after intro_label when one is set, fill rows 4 to 19
    // from column 5.
    for (int i = 1; i <= 16; ++i) {
        con::locate_cursor(3 + i, 5);
        con::print_text(text_read());
    }
    put(w.version);
    put(w.revised);

    draw_window(w.legend_window);
    if (w.tab_legend_row > 0) {
        con::locate_cursor(w.tab_legend_row, w.tab_legend_column);
        con::print_text("[TAB] = " + look_word + " display.");
    }
    for (const ScreenText& t : w.legend) put(t);

    draw_window(w.start_window);
    if (colour) {
        // Where the main window's bottom shadow meets this window's right shadow.
        con::color_set(8);
        con::locate_cursor(21, 79);
        con::print_text(std::string(1, kFullBlock));
        con::color_set(15);
    }
    for (const ScreenText& t : w.start_texts) put(t);
    if (w.hide_cursor) con::screen().cursor_visible(false);
}

void switch_look() {
    Shared& sh = shared();
    if (sh.ColorMode == 1) {
        // Only ColorMode 1 switches to black and white, taking tab_mono as its foreground when
        // that is set; any other value turns colour on.
        sh.ColorMode = 0;
        if (opts().welcome.tab_mono) sh.MonoForeground = *opts().welcome.tab_mono;
    } else {
        sh.ColorMode = 1;
    }
}

// Sleeps on the clock until it has moved at least two seconds away from where it stood;
// the difference is a magnitude, so the jump back to 0 at midnight ends the wait too.
void goodbye_pause() {
    const double start = con::timer();
    for (;;) {
        const double gone = std::fabs(con::timer() - start);
        if (gone >= kGoodbyeSeconds) return;
        // Sleeps at most kGoodbyeStep at a time: with 1.9 seconds gone, it sleeps 0.1.
        con::sleep_seconds(std::min(kGoodbyeSeconds - gone, kGoodbyeStep));
    }
}

}  // namespace

void BannerScreen() {
    const BannerOptions& b = opts().banner;
    Shared& sh = shared();
    if (b.set_mono) sh.MonoForeground = *b.set_mono;
    if (!b.title_label.empty()) text_restore(b.title_label);

    // Without set_foreground only the backgrounds are set, and the foregrounds stay as they were.
    if (b.set_foreground) SetLook({15, 7}, {sh.MonoForeground, 0});
    else SetLook({-1, 7}, {-1, 0});
    con::cls_screen();
    draw_window(b.title_window);

    // The text block is read in order: five upper lines (rows 4 to 8), five lower ones (rows 10 to
    // 14), then the author's column and text when author_in_block is set.
    for (int i = 1; i <= 5; ++i) {
        con::locate_cursor(3 + i, b.upper_column);
        con::print_text(text_read(), true);
    }
    for (int i = 1; i <= 5; ++i) {
        con::locate_cursor(9 + i, b.lower_column);
        con::print_text(text_read(), true);
    }
    for (const ScreenText& t : b.texts) put(t);

    ScreenText author = b.author;
    if (b.author_in_block) {
        if (b.author_column_in_block)
            author.column = static_cast<int>(con::number_value(text_read()));
        author.text = text_read();
    }
    put(author);

    draw_window(b.prompt_window);
    if (b.hide_cursor) con::screen().cursor_visible(false);
    for (const ScreenText& t : b.prompt) put(t);
    read_key();
}

void BannerScreen(int& quick_start) {
    BannerScreen();
    // Only Tab as the key that closed the banner sets quick_start; other keys leave it as it was.
    if (shared().KeyCode == keycode::Tab) quick_start = 1;
}

void WelcomeScreen() {
    const WelcomeOptions& w = opts().welcome;
    Shared& sh = shared();
    if (w.set_mono) sh.MonoForeground = *w.set_mono;
    bool fullscreen = false;  // belongs to this visit of the screen
    for (;;) {
        draw_welcome();
        for (bool redraw = false; !redraw;) {
            read_key();
            const int key = sh.KeyCode;
            if (key == keycode::Enter) return;
            // Esc is key code 27, which GetKeyPolling also gives for F11 and Alt+-, so each of
            // these keys says goodbye here.
            if (key == keycode::Esc) GoodbyeExit();
            if (key == keycode::Tab && w.tab_toggles) {
                switch_look();
                redraw = true;
            } else if (w.fullscreen_key != 0 && key == w.fullscreen_key) {
                fullscreen = !fullscreen;
                con::screen().fullscreen_set(fullscreen);
            } else if (w.setup_key != 0 && key == w.setup_key && w.setup) {
                w.setup();
                redraw = true;
            }
        }
    }
}

void GoodbyeExit() {
    const GoodbyeOptions& g = opts().goodbye;
    const Shared& sh = shared();
    ClearScreenIn(15, 7);
    draw_window(g.window);
    con::screen().cursor_visible(false);
    con::locate_cursor(12, 36);
    con::print_text("Goodbye.");
    goodbye_pause();

    switch (g.ending) {
        case GoodbyeEnding::ResetScreenThenPrompt:
            arm_silent_handler();
            con::screen().palette_set(7, 7);
            con::screen().screen_page(0, 0);
            disarm_handlers();
            con::color_set(sh.MonoForeground, 0);
            con::cls_screen();
            con::end_program();
        case GoodbyeEnding::AtOnce: con::locate_cursor(22, 1); con::end_program_now();
        case GoodbyeEnding::Prompt: break;
    }
    // Prompt ends the program with the cursor at row 22, column 1.
    con::locate_cursor(22, 1);
    con::end_program();
}

}  // namespace common
