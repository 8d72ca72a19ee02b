// The main flow of kitchen, callable in-process by tests.
#pragma once

namespace kitchen {

// The program's spine: start-up, settings, the order store, the order screen and the quit
// menu; a restart runs it again from a clean state. Never returns normally.
void MainFlow();

// The program entry main.cpp hands to the console.
void kitchen_main();

}  // namespace kitchen
