#include "common/profile_presets.h"

namespace common {

CalculatorOptions CompactCalculator() {
    CalculatorOptions c;
    c.needs_video_pages = false;
    c.strip_row = 24;
    c.mono_body_bg = 7;
    c.mono_display_fg = 7;
    c.entry_line_end = false;
    return c;
}

}  // namespace common
