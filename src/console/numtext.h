// Number text of the console: numbers written as the console writes them, numbers read
// from text, and the picture formatter ("print using").
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace con {

// Decimal text of an 8-byte value as the console writes it: leading blank for 0 and above
// (" 0" for either zero), "-" for negatives, no "0" before the point below 1, up to 16
// significant digits (15 when the 16th would be a 9), "D" exponent form beyond that
// (" 1D+25", " 1.25D+22", " 1D-20").
std::string number_text(double value);
// The same for a 4-byte value (7 significant digits, "E" exponent form).
std::string number_text_single(float value);
// Whole numbers (2- and 4-byte integers): " 42", "-7".
std::string number_text(long long value);
inline std::string number_text(int value) { return number_text(static_cast<long long>(value)); }

// Numeric value of a text: blanks and tabs skipped anywhere, optional sign, digits, one
// point, optional exponent (E or D); "&H", "&O", "&B" prefixes read hex, octal, binary;
// stops at the first other character; 0 when there are no digits.
double number_value(std::string_view text);

// One value for the picture formatter.
using UsingValue = std::variant<double, std::string>;

// Formats values through a picture: "#" digit, "." point, "\ ... \" text field whose width
// counts both backslashes, "!" first character, "&" whole text, "_" literal next byte, every
// other byte literal. Several fields take the values in order; the picture is reused
// when more values follow. A number that does not fit is written with a leading "%".
// The sign takes a digit position. Rounds to the picture's decimals.
std::string format_using(std::string_view picture, const std::vector<UsingValue>& values);
std::string format_using(std::string_view picture, double value);
std::string format_using(std::string_view picture, std::string_view text);

// Writes format_using(...) at the cursor with the console's text rules.
void print_using_string(std::string_view picture, const std::vector<UsingValue>& values,
                        bool newline = false);

}  // namespace con
