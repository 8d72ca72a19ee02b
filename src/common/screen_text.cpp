/*
 * Trims and uppercases ASCII text and writes text at screen positions through the console.
 * CleanFieldText chains the trimmers and UpperAscii. PutText prints through the console's text
 * printing. PutClippedText cuts the text to the screen and prints raw bytes.
 */
#include "common/screen_text.h"

#include "console/screen.h"

namespace common {

std::string TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // For example, "  AB  " gives first 2 and last 3, so the substring of length 3 - 2 + 1 = 2 is
    // "AB".
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string TrimTrailingBlanks(std::string_view text) {
    const size_t last = text.find_last_not_of(' ');
    // An all-blank text gives npos, so the length is 0 and the result is empty.
    return std::string(text.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string text) {
    for (char& c : text) c = UpperAscii(c);
    return text;
}

void CleanFieldText(std::string& text, CleanForm form) {
    for (char& c : text)
        if (c == '\0') c = ' ';
    if (form == CleanForm::TrimTrailing) {
        text = TrimTrailingBlanks(text);
        return;
    }
    text = UpperAscii(TrimBlanks(text));
}

void PutText(int row, int column, std::string_view text) {
    con::locate_cursor(row, column < 1 ? 1 : column);
    con::print_text(text);
}

void PutClippedText(int row, int column, std::string_view text) {
    const int columns = con::screen().columns();
    if (row < 1 || row > con::kRows || column > columns || text.empty()) return;
    if (column < 1) {
        // A column left of the screen drops leading bytes: column -2 skips 3 bytes and starts at
        // column 1.
        const size_t skip = static_cast<size_t>(1 - column);
        if (skip >= text.size()) return;
        text.remove_prefix(skip);
        column = 1;
    }
    con::locate_cursor(row, column);
    // Keeps only the columns left on the row: column 79 of 80 keeps 2 bytes.
    con::print_raw(text.substr(0, static_cast<size_t>(columns - column + 1)));
}

}  // namespace common
