// The monitor's text block. Starting points, in this order (items):
//   ORIGINS 12 (column and row of panels 1-6)   BANNER 10 (the title in block letters,
//   five rows of the upper band, five of the lower)   WELCOME 16   then the calculator's
//   face and key help (common/calculator.h).
#pragma once

namespace monitor {

extern const char* const kMonitorTexts;

// Loads the monitor's block and rewinds it.
void LoadMonitorTexts();

}  // namespace monitor
