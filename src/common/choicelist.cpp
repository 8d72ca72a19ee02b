/*
 * Shows a vertical list of choices and moves a highlight over it from the keyboard until a key
 * ends the choice. List ties the caller's items to their placement and treats missing or empty
 * items as gaps. draw repaints every item after each move, highlighting sel. The key loop reads
 * codes through the profile's reader or GetKeyPolling, then takes them from the shared KeyCode.
 * The profile's choice options decide wrapping, clamping, gap skipping, Tab and ESC handling, and
 * how many error sounds a refused key makes.
 */
#include "common/choicelist.h"

#include "common/errorsound.h"
#include "common/keyreader.h"
#include "common/keys.h"
#include "common/profile.h"
#include "common/shared.h"
#include "common/look.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace common {

namespace {

struct List {
    // Item i goes on row top + step * i at column; count is the number of items shown.
    int top, column, count, step;
    // Refers to the caller's vector, which outlives this List since both live only inside
    // ChooseFromList.
    const std::vector<std::string>& items;

    // Items the caller did not pass are gaps, like empty ones.
    const std::string& item(int i) const {
        static const std::string none;
        // i starts at 1, so items[0] is never read; the static empty string stays valid after the
        // call returns.
        return i >= 1 && i <= count && static_cast<size_t>(i) < items.size() ? items[i] : none;
    }
    bool empty(int i) const { return item(i).empty(); }
};


void highlight_colours() {
    SetLook({15, 3}, {0, profile().choice.mono_highlight_bg.value_or(shared().MonoForeground)});
}

void bring_into_range(const List& l, int& sel) {
    // With wrap_sel an out-of-range sel jumps to the other end; otherwise clamp_sel stops it at
    // the nearest end, and with neither option it is left as it is.
    if (l.count < 1) return;
    if (profile().choice.wrap_sel) {
        if (sel < 1) sel = l.count;
        if (sel > l.count) sel = 1;
    } else {
        if (!profile().choice.clamp_sel) return;
        if (sel < 1) sel = 1;
        if (sel > l.count) sel = l.count;
    }
}

void draw(const List& l, int& sel) {
    if (profile().choice.wrap_sel) bring_into_range(l, sel);
    for (int i = 1; i <= l.count; ++i) {
        con::locate_cursor(l.top + l.step * i, l.column);
        con::screen().cursor_visible(false);
        // Only row sel is highlighted, so an out-of-range sel leaves every row in normal colours.
        if (i == sel) highlight_colours();
        else SetNormalColours();
        con::print_text(" " + l.item(i) + " ");
    }
}

// One step up or down with wrap-around, passing over gaps; a list of gaps only ends where
// it started after one full round.
void move(const List& l, int& sel, int direction) {
    if (l.count < 1) return;
    for (int n = 0; n < l.count; ++n) {
        sel += direction;
        if (sel < 1) sel = l.count;
        if (sel > l.count) sel = 1;
        // Without skip_empty the first step returns, so gaps can be selected.
        if (!profile().choice.skip_empty || !l.empty(sel)) return;
    }
}

void read_key(int clock) {
    const auto& reader = profile().choice.read_key;
    // Either reader is expected to leave its code in the shared KeyCode read below.
    if (reader) reader(clock);
    else GetKeyPolling(clock);
}

}  // namespace

void ChooseFromList(int top, int column, int count, const std::vector<std::string>& items, int step,
                    int& sel, int& endKey, int clock) {
    const ChoiceListOptions& o = profile().choice;
    const List l{top, column, count, step, items};
    bring_into_range(l, sel);
    draw(l, sel);
    endKey = 0;
    // Keys typed before the list appeared are dropped.
    con::keyboard().drain();

    for (;;) {
        endKey = 0;
        read_key(clock);
        int code = shared().KeyCode;
        if (code == con::pc::F11) code = keycode::Esc;  // a reader that leaves F11 as it came
        endKey = code;

        if (code == keycode::Esc) {
            // With esc_sets_sel, sel carries the ESC code back so the caller can tell it from a
            // choice.
            if (o.esc_sets_sel) sel = keycode::Esc;
            SetNormalColours();
            return;
        }
        if (code == keycode::Up || code == keycode::Down) {
            move(l, sel, code == keycode::Up ? -1 : +1);
            draw(l, sel);
            continue;
        }
        if (code == keycode::Enter) {
            SetNormalColours();
            return;
        }
        // Tab ends the list only when the profile gives it an end key, which is reported in its
        // place.
        if (o.tab_end_key != 0 && code == keycode::Tab) {
            endKey = o.tab_end_key;
            SetNormalColours();
            return;
        }
        if (code >= keycode::F1 && code <= keycode::F10) {
            SetNormalColours();
            return;
        }
        // sel takes the key code itself as the item number; with skip_empty, a gap is refused with
        // an error sound.
        if (code >= keycode::Digit(1) && code <= keycode::Digit(count)) {
            if (!o.skip_empty || !l.empty(code)) {
                sel = code;
                draw(l, sel);
            } else {
                ErrorSound();
            }
            continue;
        }
        if (code != keycode::None)
            for (int i = 0; i < o.refused_sounds; ++i) ErrorSound();
    }
}

}  // namespace common
