// The colour and font setup (menu item 6): six colour bars for the text and screen colours
// of the pixel display modes, a sample, and the choice of face. Its key logic and layout.
#pragma once

#include <array>

namespace brimlet {

struct ColourChoice {
    std::array<int, 7> BarColors{};  // 1-6 used
    int FontFlag = 0;
    int SelectedBar = 1;  // 1-6, the bar Left and Right change
};

enum class ColourAction {
    None,        // nothing changed, nothing to draw
    Bars,        // draw the bars again
    FontChoice,  // draw the font choice, then the bars
    Leave,       // save and leave
};

// One key of the setup (GetKey's codes): TAB switches the face, ESC leaves, Up/Down (also
// with Ctrl) select a bar without wrapping, Left/Right change the value by one, Ctrl+Left/
// Ctrl+Right by ten within 0-255.
ColourAction ColourSetupKey(ColourChoice& choice, int key_code);

// Characters 219 a bar of `value` draws: value / 2.8 rounded, halves up (255 gives 91).
int BarLength(int value);

// The text row of bar k (1-6): 7, 9, ..., 17.
inline int BarRow(int bar) { return 2 * bar + 5; }

// What the setup draws on (the pixel body): the six bars with their values, the selection
// mark and the sample; the two faces by name with the chosen one marked.
class ColourSetupScreen {
public:
    virtual ~ColourSetupScreen() = default;
    virtual void draw_bars(const ColourChoice& choice) = 0;
    virtual void draw_font_choice(const ColourChoice& choice) = 0;
};

// The setup's keys (GetKey) on the program's BarColors and FontFlag, bar 1 selected, until
// ESC, which saves them in PATH.DAT: there is no way out without saving.
void RunColourSetup(ColourSetupScreen& screen);

}  // namespace brimlet
