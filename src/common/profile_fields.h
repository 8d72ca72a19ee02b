// Options of the field editor, the numeric entry field and the opening screens (banner,
// welcome, good-bye). Each program sets them once at start-up in common::profile(); the
// defaults are the shared routines' forms, and the texts that belong to one program (its
// title, introduction, revision date, author line) are empty.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace common {

// What F11 (and Alt+-) and F12 (and Alt+=) do in the field editor.
enum class FieldF11Rule {
    BlankOrReturn,  // blank text: end with 133 / 134; other text: blank it and edit on
    EndAsEscape,    // kitchen: F11 ends at once with 27; F12 is an ordinary extended key
    EndWithCode,    // lookup, monitor: F11 ends at once with 133; F12 is ordinary
};

// EditField. Whether F2 opens the calculator follows profile().keys.f2_opens_calculator.
struct FieldEditorOptions {
    int cursor_top = 8,
        cursor_bottom = 11;         // scan lines (kitchen, lookup, brimlet, monitor: 10-12)
    bool always_upper_case = true;  // lookup, brimlet: capitals only while slot 26 is set
    // Alt+1..Alt+0, Alt+-, Alt+= taken as F1..F10, F11, F12 and F2 as the calculator
    // (brimlet: off; they end the call as plain extended keys, F2 with 315).
    bool alt_remap = true;
    FieldF11Rule f11 = FieldF11Rule::BlankOrReturn;
    bool force_colour = false;              // monitor: the colour argument becomes 1 on every call
    std::optional<int> colour_field_fore;   // lookup: 15 replaces slot 12 when a field
                                            // starts in colour
    std::optional<int> colour_finish_fore;  // lookup: "END" in colour leaves this foreground
    // Lookup, brimlet, monitor: one beep instead of ErrorSound; wins over sound.kind.
    bool beep_on_refusal = false;
};

// What ESC (and F11) does in the numeric entry outside key mode 2.
enum class NumberEscape {
    ClearThenEnd,     // a number above 0 is cleared, otherwise the entry ends
    DropKeysAndStay,  // kitchen: pending keys are dropped, the field redrawn, the entry goes on
};

// EnterNumber. Whether F2 opens the calculator follows profile().keys.f2_opens_calculator.
struct NumberEntryOptions {
    // Black-and-white field is 0 on this; none: MonoForeground (kitchen: 7).
    std::optional<int> mono_field_back;
    bool f12_as_escape = false;  // kitchen: F12 (and Alt+=) acts as ESC
    NumberEscape escape = NumberEscape::ClearThenEnd;
    bool star_ends = true;         // kitchen: "*" is refused instead of ending the entry
    bool always_fresh = false;     // lookup: the first digit always starts a new number
    bool beep_on_refusal = false;  // lookup: one beep instead of ErrorSound (wins over sound.kind)
};

// A text at a place on the screen; row 0 = not drawn.
struct ScreenText {
    int row = 0, column = 0;
    std::string text;
};

// A shadowed window of the opening screens; width 0 = not drawn.
struct ScreenWindow {
    int column = 0, row = 0, width = 0, height = 0;
    int background = 0, foreground = 0;  // foreground 0 means 15
    // Drawn by DrawShadowWindow; with mono_full_frame the black-and-white look has the frame
    // over the whole area instead (the kitchen's legend and start windows).
    bool mono_full_frame = false;
};

struct BannerOptions {
    std::optional<int> set_mono;  // kitchen: MonoForeground becomes 15 first
    bool set_foreground = false;  // kitchen: 15 on 7 (b/w MonoForeground on 0) before clearing
    std::string title_label;      // "": the title is read from where the caller left the text block
    ScreenWindow title_window{2, 3, 77, 14, 4, 15};
    int upper_column = 28;          // title lines 1-5 at rows 4-8
    int lower_column = 4;           // title lines 6-10 at rows 10-14
    std::vector<ScreenText> texts;  // further texts (kitchen's version line)
    // The program's author line. With author_in_block its text is read from the text block
    // after the title, preceded by its column when author_column_in_block is set (kitchen).
    ScreenText author{15, 22, ""};
    bool author_in_block = false;
    bool author_column_in_block = false;
    ScreenWindow prompt_window{13, 21, 53, 3, 4, 15};
    bool hide_cursor = false;  // kitchen
    std::vector<ScreenText> prompt{{22, 34, "Press any key."}};
};

struct WelcomeOptions {
    std::optional<int> set_mono;  // kitchen: MonoForeground becomes 15 on entry
    bool tab_toggles = true;      // brimlet: TAB does nothing
    // MonoForeground on switching to black-and-white; none (kitchen) leaves it.
    std::optional<int> tab_mono = 7;
    ScreenWindow main_window{2, 2, 77, 19, 1, 0};
    // Title line: 185, " Welcome to '", the program's title, title_close, 204 (receive
    // sets the title of its mode).
    std::string title;
    std::string title_close = "' ";
    int title_column = 25;  // first column of the title frame; 0: centred (40 - L / 2)
    // Starting point of the program's 16 introduction lines; empty: read on from the
    // current position.
    std::string intro_label;
    ScreenText version{3, 9, "Version VEXO"};
    ScreenText revised{3, 58, ""};  // the program's revision text
    ScreenWindow legend_window{2, 21, 50, 4, 4, 0};
    int tab_legend_row = 22, tab_legend_column = 17;  // "[TAB] = " word " display."; row 0: none
    std::vector<ScreenText> legend{{23, 21, "[ESC] = Quit."}};
    ScreenWindow start_window{52, 21, 27, 4, 5, 0};
    std::vector<ScreenText> start_texts{{22, 57, "Press [RETURN] or"},
                                        {23, 57, "[ENTER] to start."}};
    bool hide_cursor = false;  // lookup, monitor
    int fullscreen_key = 0;    // key code that toggles full screen (kitchen 63, monitor 59)
    int setup_key = 0;  // key code that runs `setup`, then the screen is redrawn (kitchen 59)
    std::function<void()> setup;
};

enum class GoodbyeEnding {
    Prompt,                 // cursor to (22, 1), the console's end with its prompt
    ResetScreenThenPrompt,  // kitchen: palette 7 and page 0 restored, screen cleared, then the end
    AtOnce,                 // brimlet: cursor to (22, 1), the program ends without a prompt
};

struct GoodbyeOptions {
    ScreenWindow window{20, 10, 40, 5, 4, 15};
    GoodbyeEnding ending = GoodbyeEnding::Prompt;
};

struct OpeningOptions {
    BannerOptions banner;
    WelcomeOptions welcome;
    GoodbyeOptions goodbye;
    // The key reader of the banner and welcome screens; empty: GetKeyPolling (by `keys`).
    // When set it wins over `keys` (profile.h). Must leave its code in shared().KeyCode.
    std::function<void(const int& clock)> read_key;
    // Asked after each key wait: true when the wait ended by a wake-up rather than a key
    // (kitchen: RefreshFlag, which it clears); the screen then waits again.
    std::function<bool()> woken;
};

}  // namespace common
