// Number text of the console: numbers written as the console writes them, numbers read
// from text, and the picture formatter ("print using").
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace con {

// Decimal text of an 8-byte value as the console writes it: leading blank for 0 and above
// (" 0" for either zero), "-" for negatives, no "0" before the point below 1, up to 16
// significant digits (15 when the 16th would be a 9), trailing zeros dropped. "D" exponent
// form when the exponent e is 16 or more, or e minus the number of digits is below -17
// (" 1D+25", " 1.25D+22", " 1D-20", three exponent digits from 100). Infinite and
// undefined values give " 1.#INF", "-1.#INF" and "-1.#IND".
std::string number_text(double value);
// The same for a 4-byte value: 7 significant digits, "E" form when e is 7 or more or e minus
// the number of digits is below -8 (" 1E+07", " .3333333").
std::string number_text_single(float value);
// Whole numbers (2- and 4-byte integers): " 42", "-7".
std::string number_text(long long value);
inline std::string number_text(int value) { return number_text(static_cast<long long>(value)); }
inline std::string number_text(long value) { return number_text(static_cast<long long>(value)); }

// Numeric value of a text: blanks and tabs skipped anywhere, optional sign, digits, one
// point, optional exponent (E or D, either case); "&H", "&O", "&B" read hex, octal,
// binary (as the console's integers: "&HFFFF" is -1); stops at the first other character
// (a zero byte too); 0 when there are no digits.
double number_value(std::string_view text);

// One value for the picture formatter: a number (of any arithmetic type) or a text.
struct UsingValue {
    template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
    UsingValue(T number) : value(static_cast<double>(number)) {}
    UsingValue(std::string text) : value(std::move(text)) {}
    UsingValue(const char* text) : value(std::string(text)) {}
    UsingValue(std::string_view text) : value(std::string(text)) {}
    std::variant<double, std::string> value;
};

// Formats values through a picture:
//  - "#" a digit position, "." the point (a field may start with ".#"); the number is
//    rounded (half away from zero) to the field's decimals and right-aligned; a "-" takes
//    one of the positions before the point; below 1 a "0" stands before the point when a
//    position is left for it (" 0.50", "-.50"); a number that does not fit is written in
//    full behind a "%" ("%123.46");
//  - "\ ... \" a text field whose width counts both backslashes (only blanks between), the
//    text left-aligned, padded or cut; "!" the first character; "&" the whole text;
//  - "_" writes the byte after it as it stands; every other byte is literal.
// Several fields take the values in order; the picture is used again while values remain,
// and writing stops at the first field that has no value left. A text given to a number
// field is read by number_value, a number given to a text field is its number_text.
std::string format_using(std::string_view picture, const std::vector<UsingValue>& values);
std::string format_using(std::string_view picture, double value);
std::string format_using(std::string_view picture, std::string_view text);

// Writes format_using(...) at the cursor of the current screen as one item, its bytes as
// glyphs (print_raw).
void print_using_string(std::string_view picture, const std::vector<UsingValue>& values,
                        bool newline = false);

}  // namespace con
