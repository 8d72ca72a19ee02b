// The main flow of lookup, callable in-process by tests.
#pragma once

namespace lookup {

// Start-up: the text screen, the opening screens, LOOKUP.DAT, then the setup menu for the
// rest of the run. Never returns: the program ends through the good-bye screen.
[[noreturn]] void MainFlow();

// The program's entry: the station's forms and texts, then MainFlow.
void lookup_main();

}  // namespace lookup
