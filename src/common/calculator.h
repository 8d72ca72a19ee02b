// The pop-up desk calculator, drawn on screen page 1 over a copy of page 0.
#pragma once

#include <string>

namespace common {

// Runs until ESC. size: 0 or 5 the full face, any other value the one-line strip on that
// row; F2 inside switches, and `size` keeps the form last shown. Returns at once while
// NoVideoPages is set (unless the program's options say otherwise). The key help (F9) runs
// the program's help_idle on each pass of its wait, unless a NoIdle scope is open
// (common/keyhooks.h); the calculator's other key waits run no idle work.
void Calculator(int& size);

// The calculator's text-block items (face: @CALCULATOR, 20 lines; key help: @CALCKEYS,
// 5 lines), to be included in each program's text block source.
extern const char* const kCalculatorTexts;

// The text the calculator shows for a value: the console's number text without blanks,
// exponents of magnitude below 25 written out; "Error" for infinity or not-a-number.
std::string CalculatorNumberText(double value);

}  // namespace common
