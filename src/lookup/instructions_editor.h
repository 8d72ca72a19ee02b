// The customer instructions editor: three sets of ten lines on one screen, saved in the
// store's LookupFile, and the table of the characters typed with Alt and the keypad.
#pragma once

#include <string>

namespace lookup {

// A line centred for the instruction window: blanks at both ends removed, then
// 36 - length / 2 blanks in front (none for a line of 72 characters or more).
std::string CentredLine(const std::string& line);

// The code-page-437 codes of the character table, column c (0-7) row r (1-10) at
// index 10 x c + r - 1.
extern const int kAltCharCodes[80];

// Draws the character table with its numbers at rows 15-25 (row 12 or less) or rows 1-11,
// and sets `shown` to 1.
void ShowAltCharTable(int row, int& shown);

// The screen behind item 5 of the menu. ESC saves all thirty lines and returns; after a
// load that failed it returns without saving, so the store's lines are never replaced by
// empty ones.
void EditInstructions();

}  // namespace lookup
