// The main flow of receive, callable in-process by tests.
#pragma once

#include <string>

namespace receive {

// The program's entry: start-up, mode and store choice, the stock table set-up, then the
// FILE STATUS screen and main menu until the program ends. Never returns.
[[noreturn]] void ReceivingMain(const std::string& command_line);

// ReceivingMain with the program's own command line.
void receive_main();

}  // namespace receive
