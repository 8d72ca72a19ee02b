// Program-wide state of brimlet that the shared routines do not keep, reset in one
// statement (brimlet::state() = {}) on every entry to the mode menu. DataPath, ColorMode,
// KeyCode and ErrorFlag are the shared variables of the common routines (common::shared()).
// The pixel surface and face a mode keeps are not here: they are released before the reset.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/fieldedit.h"

namespace brimlet {

struct State {
    std::array<int, 7> BarColors{};         // 1-3 text red, green, blue; 4-6 screen; 0 unused
    int FontFlag = 0;                       // 1 Lucida Console, 0 Courier
    int DisplayMode = 0;                    // the menu's highlight, then the mode that runs
    int QuickStart = 0;                     // 1 when the banner was left with TAB
    int MenuKey = 0;                        // the key that ended the mode menu's list
    std::vector<std::string> MenuItems;     // 1..9 (0 unused)
    common::FieldSettings FieldSettings{};  // the data folder entry's field
    int LastCounter = 0;                    // PoleCounter of the pole lines last shown
};

State& state();

}  // namespace brimlet
