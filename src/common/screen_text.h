// Small text helpers shared by the screens: blanks trimmed, ASCII capitals, the clean-up of
// a fixed-width text field, and the two writers of a text at a place on the screen.
#pragma once

#include <string>
#include <string_view>

namespace common {

// `text` without the blanks (byte 32 only) at both ends.
std::string TrimBlanks(std::string_view text);
// `text` without the blanks at its end.
std::string TrimTrailingBlanks(std::string_view text);

// The letters a-z as A-Z; every other byte stays as it is.
char UpperAscii(char c);
std::string UpperAscii(std::string text);

// The two forms of the clean-up of a fixed-width text field read from a file.
enum class CleanForm {
    TrimAndUpper,  // zero bytes become blanks, blanks at both ends go, a-z become A-Z
    TrimTrailing,  // zero bytes become blanks and trailing blanks go; nothing else changes
};
// Cleans `text` in place. Only byte 32 counts as a blank (tabs and other bytes stay).
void CleanFieldText(std::string& text, CleanForm form = CleanForm::TrimAndUpper);

// Writes `text` at (row, column) in the current colours as the console writes text (its
// control bytes act), with no line end; a column below 1 counts as 1.
void PutText(int row, int column, std::string_view text);

// Writes `text` at (row, column) in the current colours, every byte as its glyph (texts
// from files: names, descriptions), with no line end; whatever falls off the screen is
// cut, so it never wraps or scrolls.
void PutClippedText(int row, int column, std::string_view text);

}  // namespace common
