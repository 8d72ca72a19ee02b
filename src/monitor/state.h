// Program-wide state of the monitor that the shared routines do not keep: the panel
// histories, the register folders and the panels' folders. Created once at start-up and never
// cleared while the program runs (the histories outlive every return to the welcome screen).
// A test resets it with monitor::state() = {}; ColorMode, KeyCode and ErrorFlag are the
// shared variables of the common routines (common::shared()).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/fieldedit.h"

namespace monitor {

inline constexpr int kPanels = 6;
inline constexpr int kPlaces = 600;     // history places 1-600 of a panel (0 unused)
inline constexpr int kRegisters = 15;   // register folders A-O
inline constexpr int kNameRecord = 16;  // RegisterPaths(16): the register file name record

struct State {
    // Panels 0-6 by places 0-600, allocated once (index 0 of either is not used).
    std::vector<std::array<std::string, kPlaces + 1>> HistoryLines =
        std::vector<std::array<std::string, kPlaces + 1>>(kPanels + 1);
    std::vector<std::array<int, kPlaces + 1>> HistoryFlags =
        std::vector<std::array<int, kPlaces + 1>>(kPanels + 1);
    std::array<int, kPanels + 1> LastCounters{};
    std::array<int, kPanels + 1> ChangedFlags{};
    std::array<std::string, kNameRecord + 1> RegisterPaths{};  // 1-15 folders, 16 the name
    std::array<std::string, kPanels + 1> WindowPaths{};        // panels 1-6
    common::FieldSettings FieldSettings{};
    std::string DataFileName;  // the register file name (store name of the registers)
};

State& state();

}  // namespace monitor
