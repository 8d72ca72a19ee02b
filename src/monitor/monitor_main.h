// The monitor's main flow: the banner once, then without end the welcome screen (the only
// way out), the register folder setup, the assignment of registers to panels, the key help
// page, the panel frame with the register letters, and the six-panel monitor screen.
#pragma once

namespace monitor {

// The main flow on the forms and text block already set.
void MainFlow();

// The program: profile and text block, then MainFlow. Never returns by itself.
void monitor_main();

}  // namespace monitor
