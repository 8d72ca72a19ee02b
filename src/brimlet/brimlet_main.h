// The main flow of brimlet, callable in-process by tests.
#pragma once

namespace brimlet {

// Banner (TAB asks for the quick start), the settings file test, then the quick start's
// display mode or the welcome screen, and the mode menu for the rest of the run. Never
// returns: the program ends through the good-bye screen.
[[noreturn]] void MainFlow();

// The program's entry: the pole display's forms and texts, then MainFlow.
void brimlet_main();

}  // namespace brimlet
