// The console's own boxes for errors that no handler takes: the "Unhandled Error #" box
// and the end-of-program prompt. Drawn on the shown page of the text screen, which is shown
// for them while a pixel screen is current.
#pragma once

#include <string>

namespace con {

// Shows the Yes/No box over a saved copy of the cells it covers and waits for the answer:
// Y or Enter = Yes (true; the cells come back, and the pixel screen that was shown), N or
// Esc = No (false; the box stays).
bool ask_continue_after_error(int code, const std::string& place, const std::string& message);
// Shows the same box without the question (an error that ends the program).
void show_error_notice(int code, const std::string& place, const std::string& message);
// Writes `text` at column 1 of the bottom row of the shown page, in the current colours,
// over a cleared row.
void write_bottom_prompt(const std::string& text);

}  // namespace con
