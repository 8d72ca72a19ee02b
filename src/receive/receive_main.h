// The main flow of receive, callable in-process by tests.
#pragma once

#include <string>

namespace receive {

// The main flow: start-up, mode and store choice, the stock table set-up, then the
// FILE STATUS screen and main menu until the program ends. Never returns.
[[noreturn]] void MainFlow(const std::string& command_line);

// The program entry main.cpp hands to the console: MainFlow with the program's own
// command line.
void receive_main();

}  // namespace receive
