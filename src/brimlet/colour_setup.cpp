/*
 * Turns one key into a change on a ColourChoice and tells the caller what must be redrawn.
 * RunColourSetup reads keys, copies the choice back into the program state after every key, and
 * redraws as told. ESC saves and leaves. BarLength maps a value from 0 to 255 onto 0 to 91 bar
 * characters.
 */
#include "brimlet/colour_setup.h"

#include <algorithm>

#include "brimlet/key_reader.h"
#include "brimlet/path_dat.h"
#include "brimlet/state.h"
#include "common/keys.h"
#include "common/shared.h"

namespace brimlet {

namespace {
namespace keycode = common::keycode;
constexpr int kBars = 6, kMaxValue = 255, kFastStep = 10;
}  // namespace

ColourAction ColourSetupKey(ColourChoice& c, int key) {
    // A reference to the selected bar's value, taken before the switch. Up and Down change
    // SelectedBar but return without touching it.
    int& value = c.BarColors[static_cast<size_t>(c.SelectedBar)];
    switch (key) {
        case keycode::Tab: c.FontFlag = 1 - c.FontFlag; return ColourAction::FontChoice;
        case keycode::Esc: return ColourAction::Leave;
        case keycode::Up:
        case keycode::CtrlUp:
            // Bar 1 is the top, so Up there does nothing.
            if (c.SelectedBar < 2) return ColourAction::None;
            --c.SelectedBar;
            return ColourAction::Bars;
        case keycode::Down:
        case keycode::CtrlDown:
            // At bar 6 the test holds, so Down does nothing and there is no wrapping.
            if (c.SelectedBar > kBars - 1) return ColourAction::None;
            ++c.SelectedBar;
            return ColourAction::Bars;
        case keycode::Left:
            if (value < 1) return ColourAction::None;
            --value;
            return ColourAction::Bars;
        // The value never goes below 0: for example 7 goes to 0, not -3.
        case keycode::CtrlLeft: value = std::max(value - kFastStep, 0); return ColourAction::Bars;
        case keycode::Right:
            if (value > kMaxValue - 1) return ColourAction::None;
            ++value;
            return ColourAction::Bars;
        case keycode::CtrlRight:
            // The value never goes above 255: for example 250 goes to 255.
            value = std::min(value + kFastStep, kMaxValue);
            return ColourAction::Bars;
        default: return ColourAction::None;
    }
}

// Adding 14, half of 28, rounds halves up. For example value 7 gives (70 + 14) / 28 = 3, while 7 /
// 2.8 is exactly 2.5.
int BarLength(int value) { return (value * 10 + 14) / 28; }

void RunColourSetup(ColourSetupScreen& screen) {
    State& st = state();
    ColourChoice choice{st.BarColors, st.FontFlag, 1};
    screen.draw_bars(choice);
    screen.draw_font_choice(choice);
    for (;;) {
        GetKey();
        const ColourAction action = ColourSetupKey(choice, common::shared().KeyCode);
        // The state is updated after every key, not only on ESC.
        st.BarColors = choice.BarColors;
        st.FontFlag = choice.FontFlag;
        switch (action) {
            case ColourAction::None: break;
            case ColourAction::FontChoice:
                // The font choice is drawn first and the bars after it, because draw_bars also
                // draws the sample in the chosen face.
                screen.draw_font_choice(choice);
                screen.draw_bars(choice);
                break;
            case ColourAction::Bars: screen.draw_bars(choice); break;
            case ColourAction::Leave: SaveColoursAndFont(st.BarColors, st.FontFlag); return;
        }
    }
}

}  // namespace brimlet
