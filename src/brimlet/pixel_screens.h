// The display modes' screens on the 800 x 600 surface: the large characters of modes 0-2 and
// the forty-character list of modes 4 and 5, in the mode's face (ModeFace) and the colours
// of BarColors. The surface is made on the first draw. And the colour setup's screen on the
// surface it finds shown, with its faces loaded once when it is made.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "brimlet/colour_setup.h"
#include "brimlet/forty_char_list.h"
#include "brimlet/large_characters.h"
#include "console/fonts.h"

namespace brimlet {

class LargeCharacterSurface : public LargeCharacterScreen {
public:
    void redraw(const std::vector<std::string>& rows) override;
};

class FortyCharSurface : public FortyCharScreen {
public:
    void reset(int rows) override;
    void write_row(int row, const std::string& text) override;
};

class ColourSetupSurface : public ColourSetupScreen {
public:
    ColourSetupSurface();
    void draw_bars(const ColourChoice& choice) override;
    void draw_font_choice(const ColourChoice& choice) override;

private:
    con::Font load(int font_flag, const std::string& file, int pixels, const char* style);

    std::vector<int> hues_, ends_;  // BARCOLOURS, BARENDS
    std::array<con::Font, 2> sample_{};
    con::Font lucida_ = con::kBuiltinFont, courier_ = con::kBuiltinFont;
    bool told_ = false;  // the line that a face did not load was written
};

}  // namespace brimlet
