// The screens the KITCHEN SETUP screen opens, and their small shared helpers.
#pragma once

#include <string>
#include <vector>

namespace kitchen {

// The printer port screen: PrinterPort chosen row by row (device and serial settings).
void PrinterPortScreen(int mode);
// The printer-ready code screen: slot 19 from the printer's status, the default or typed.
void PrinterReadyScreen();
// The cutter code screen: cutter codes 1-6 (slots 20, 14-18), converters, a test send.
void CutterCodeScreen();

// `count` items read on from the text block's current position into items[1..count].
std::vector<std::string> ReadItems(int count);
// `count` blanks at (row, column) in the current colours.
void Blank(int row, int column, int count);
// A whole number right-aligned in `width` characters.
std::string RightAligned(int value, int width);
// The full-screen help page: panel (colour) and frame at column 2/3, row 2, 77/75 wide and
// `height` high, then the lines of `label` from (first_row, column).
void HelpPage(const std::string& label, int lines, int height, int first_row, int column);

}  // namespace kitchen
