#include "common/windows.h"

#include <string>

#include "common/shared.h"
#include "console/screen.h"

namespace common {

namespace {

constexpr char kTopLeft = static_cast<char>(201), kTopRight = static_cast<char>(187),
               kBottomLeft = static_cast<char>(200), kBottomRight = static_cast<char>(188),
               kHorizontal = static_cast<char>(205), kVertical = static_cast<char>(186);
constexpr char kLowerHalf = static_cast<char>(220), kFullBlock = static_cast<char>(219),
               kUpperHalf = static_cast<char>(223);

std::string repeat(char c, int n) { return std::string(n > 0 ? n : 0, c); }

std::string frame_line(char left, char right, int width) {
    if (width < 1) return {};
    if (width == 1) return std::string(1, left);
    return left + repeat(kHorizontal, width - 2) + right;
}

// One text from column 1 that lands a vertical line in `column` of each side row: it is
// written from column 1 because it is longer than the rest of the line, so the console
// keeps it where it stands and its cursor-control bytes step it down the rows.
std::string side_text(int column, int side_rows) {
    std::string s = repeat('\x1c', column - 1);  // cursor right
    for (int i = 0; i < side_rows; ++i) {
        s += kVertical;
        s += '\x1d';  // cursor left
        s += '\x1f';  // cursor down
    }
    return s;
}

// The shadow and fill of a window or panel; leaves foreground 8 on `background`.
void draw_filled_with_shadow(int column, int row, int width, int height, int background) {
    con::locate_cursor(row, column);
    con::color_set(-1, background);
    con::print_text(repeat(' ', width));
    con::color_set(8, 7);
    con::locate_cursor(row, column + width);
    con::print_text(std::string(1, kLowerHalf));
    for (int r = row + 1; r <= row + height - 1; ++r) {
        con::locate_cursor(r, column);
        con::color_set(-1, background);
        con::print_text(repeat(' ', width));
        con::locate_cursor(r, column + width);
        con::print_text(std::string(1, kFullBlock), true);
    }
    con::color_set(-1, 7);
    con::locate_cursor(row + height, column + 1);
    con::print_text(repeat(kUpperHalf, width));
    con::color_set(-1, background);
}

}  // namespace

void DrawBoxFrame(int column, int row, int width, int height) {
    if (shared().ColorMode == 0) {
        for (int r = row + 1; r <= row + height - 2; ++r) {
            con::locate_cursor(r, column);
            con::print_text(repeat(' ', width));
        }
    }
    con::screen().view_print();
    con::locate_cursor(row, column);
    con::print_text(frame_line(kTopLeft, kTopRight, width));
    if (height > 2) {
        con::locate_cursor(row + 1, 1);
        con::print_text(side_text(column, height - 2));
    }
    if (height > 1) {
        con::locate_cursor(row + height - 1, column);
        con::print_text(frame_line(kBottomLeft, kBottomRight, width));
    }
    if (height > 2 && width > 1) {
        con::locate_cursor(row + 1, 1);
        con::print_text(side_text(column + width - 1, height - 2));
    }
}

void DrawShadowWindow(int column, int row, int width, int height, int background, int foreground) {
    con::screen().view_print();
    if (shared().ColorMode != 0) {
        draw_filled_with_shadow(column, row, width, height, background);
        con::locate_cursor(row, column);
        con::color_set(15);
        if (foreground != 0) con::color_set(foreground);
    }
    DrawBoxFrame(column + 1, row, width - 2, height);
}

void DrawShadowPanel(int column, int row, int width, int height, int background) {
    con::screen().view_print();
    draw_filled_with_shadow(column, row, width, height, background);
    con::locate_cursor(row, column);
}

}  // namespace common
