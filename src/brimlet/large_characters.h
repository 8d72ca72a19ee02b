// Display modes 0, 1 and 2: the item last rung up in characters 65 pixels high on an
// 800 x 600 surface, and the sale's totals under a rule when the register asks for them.
// The layout, as rows of the 65-pixel face, from the top.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/pole_file.h"

namespace brimlet {

inline constexpr int kLargeFacePixels = 65;

// A total's text right-aligned in 13 characters; a longer text keeps its first 13.
std::string LargeTotalField(const std::string& text);

// The rows of one redraw: mode 1 an empty row first, then the two pole lines as stored;
// when the totals ask to be shown, the rule of 20 characters 196 and the NET, TAX and TTL
// rows. Every other mode than 1 is drawn as mode 2.
std::vector<std::string> LargeCharacterRows(int display_mode, const common::PoleLines& lines,
                                            const common::PoleTotals& totals);

// The font file of FontFlag (1 Lucida Console, else Courier) after the system folder.
std::string PoleFaceFile(const std::string& system_root, int font_flag);

// What modes 0-2 draw on (the pixel body): one redraw clears the surface in the screen
// colour and writes `rows` from the top in the 65-pixel face.
class LargeCharacterScreen {
public:
    virtual ~LargeCharacterScreen() = default;
    virtual void redraw(const std::vector<std::string>& rows) = 0;
};

// Modes 0-2 after their set-up: the pole file opened (`setup_again` draws the set-up
// screen again after a data folder entry), then a redraw on each new counter, with the
// totals when the register asks for them, until ESC.
void FollowLargeCharacters(LargeCharacterScreen& screen, const std::function<void()>& setup_again);

}  // namespace brimlet
