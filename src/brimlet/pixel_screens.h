// The display modes' screens on the 800 x 600 surface: the large characters of modes 0-2 and
// the forty-character list of modes 4 and 5, in the mode's face (ModeFace) and the colours
// of BarColors. The surface is made on the first draw.
#pragma once

#include <string>
#include <vector>

#include "brimlet/forty_char_list.h"
#include "brimlet/large_characters.h"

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

}  // namespace brimlet
