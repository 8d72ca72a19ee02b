// Options of the key reader, choice list, calculator, error sound and windows. Each program
// sets them once at start-up in common::profile(); the defaults are the shared routines'
// forms.
#pragma once

#include <functional>
#include <optional>

namespace common {

// GetKeyPolling and the raw key reader (ReadRawKey).
struct KeyReaderOptions {
    bool space_as_32 = false;         // kitchen: the space bar gives 32
    bool plus_rule = true;            // "+" gives 43 (monitor's polling reader: off, "+" is 0)
    bool f2_opens_calculator = true;  // lookup: off, F2 is reported as 60

    // Where the clock of GetKeyPolling is drawn (clock argument not 0).
    int date_row = 2, date_col = 3;
    int time_row = 3, time_col = 4;
    bool clock_brackets = false;  // monitor: 185 before and 204 after the date and the time
    // Black-and-white clock colour on 0; none: MonoForeground.
    std::optional<int> clock_mono_fg;

    // The two hooks are installed for a scope by KeyWaitHooks (common/keyhooks.h).
    // Asked once when a wait begins: true ends it at once with KeyCode 0, leaving the
    // queue untouched (kitchen: RefreshFlag already set).
    std::function<bool()> before_wait;
    // Run on every pass of the wait, after the queue was looked at; `key_taken` tells
    // whether that pass took a key. True ends the wait at once with KeyCode 0 and drops the
    // key of that pass (kitchen: the order import; monitor: the register polls).
    std::function<bool(bool key_taken)> idle;
    double idle_interval = 0.25;  // seconds between passes while `idle` is set
    // Asked before each pass's wait while `idle` is set: true while the idle work has work
    // under way that goes on at every pass (kitchen: a take in turns with the screens), so
    // that the pass waits only the shortest time for a key.
    std::function<bool()> idle_busy;

    // The screen saver of the key readers (key reader, field editor, number entry): after a
    // wait of saver_minutes() minutes without a key (empty or 0: never) screen_saver() runs
    // and the wait goes on with a fresh reference time.
    std::function<int()> saver_minutes;
    std::function<void()> screen_saver;
};

// ChooseFromList.
struct ChoiceListOptions {
    // Up/Down pass over empty items and a digit naming an empty item is refused with the
    // error sound (kitchen: off; Up/Down move by one and a digit picks any item).
    bool skip_empty = true;
    // Before every drawing sel is brought into range: 0 becomes count, above count becomes
    // 1 (kitchen). Off: a sel outside 1..count on entry is clamped to the nearer end.
    bool wrap_sel = false;
    // Off (receive, whose main menu comes back after ESC with sel 27): a sel outside
    // 1..count on entry is kept, so no item is highlighted until Up, Down or a digit moves
    // the highlight (Up and Down then land on item 1).
    bool clamp_sel = true;
    bool esc_sets_sel = true;  // ESC/F11 leave sel = 27 (pole display: sel unchanged)
    int refused_sounds = 0;    // error sounds for a code nothing handles (kitchen: 2)
    int tab_end_key = 0;       // non-zero: TAB ends the list with this endKey (lookup: 99)
    // Black-and-white highlight is 0 on this; none: MonoForeground.
    std::optional<int> mono_highlight_bg;
    // The list's own key reader; empty: GetKeyPolling (by `keys`). When set it wins over
    // `keys` (profile.h). Must leave its code in shared().KeyCode.
    std::function<void(const int& clock)> read_key;
};

// Calculator.
struct CalculatorOptions {
    bool needs_video_pages =
        true;            // stays closed while NoVideoPages is set (kitchen, monitor: off)
    int strip_row = 23;  // row of the strip's figures (kitchen, monitor: 24)
    std::optional<int> mono_body_bg;     // black-and-white face is 0 on this; none: MonoForeground
    std::optional<int> mono_display_fg;  // black-and-white figures on 0; none: MonoForeground
    bool entry_line_end = true;          // showing the entry ends the line (kitchen, monitor: off)
    std::function<void()> help_idle;     // run on each pass while the key help waits (kitchen)
    // Between the calculator's own keys, unless a NoIdle scope is open: gives work already
    // under way its turn (kitchen: a take in turns, so that it does not hold the update lock
    // while a person calculates); true while such work remains, and the wait is short then.
    std::function<bool()> work_goes_on;
};

enum class ErrorSoundKind { TwoTones, Beep };

// ErrorSound.
struct ErrorSoundOptions {
    // 1500 Hz + 1000 Hz; the other programs one beep. A routine's own beep_on_refusal wins.
    ErrorSoundKind kind = ErrorSoundKind::TwoTones;
};

// Windows and pop-ups: the video-page test's variants.
struct WindowOptions {
    bool page_test_sets_flag = true;       // the outcome is kept in NoVideoPages (kitchen: off)
    bool page_test_frame_in_mono = false;  // black-and-white warning gets its frame (kitchen)
};

}  // namespace common
