/*
 * Runs a keyboard desk calculator over the current screen, either as a full face or as a one-line
 * strip. Calculator draws the chosen form on page 1, a copy of page 0, so page 0 stays shown while
 * it draws. It then waits for keys and hands each one to handle_key, which edits the Calc state
 * and answers stay, redraw or close. Calc holds the running value, the digits being typed, the
 * operation waiting for the next number and whether the last key finished a result. apply_pending
 * folds the entry into the value, and CalculatorNumberText formats it, writing small exponents out
 * in full.
 */
#include "common/calculator.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/errorsound.h"
#include "common/look.h"
#include "common/keyhooks.h"
#include "common/keys.h"
#include "common/profile.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "common/windows.h"
#include "console/keyboard.h"
#include "console/numtext.h"
#include "console/screen.h"

namespace common {

namespace {

// The size that means the full face; any other size is a strip row.
constexpr int kFullSize = 5;
constexpr int kFirstColumn = 19;   // face and strip start here
constexpr int kFigureColumn = 25;  // entry and value fields start here
// Longest entry in characters; further digit keys are ignored.
constexpr size_t kEntryMax = 12;
constexpr size_t kValueField = 30;
constexpr double kKeyWait = 5.0;  // nothing to do between keys, so the wait is long
// While work under way goes on between the keys: a key is looked at between its turns.
constexpr double kBusyKeyWait = 0.02;

enum Operation { None = 0, Add = 1, Subtract = 2, Multiply = 3, Divide = 4 };

// State kept across keys and across redraws of either form.
struct Calc {
    double value = 0;
    std::string entry;
    // Whether entry already holds a point, so a second '.' is ignored.
    bool point = false;
    // Operation applied when the next operator or ENTER comes; None adds.
    int pending = None;
    // Set by ENTER; a digit typed next starts a fresh calculation.
    bool result = false;
};

std::string glyph(int c) { return std::string(1, static_cast<char>(c)); }
std::string repeat(int c, int n) { return std::string(n, static_cast<char>(c)); }

void face_colours() {
    const CalculatorOptions& o = profile().calculator;
    SetLook({15, 4}, {0, o.mono_body_bg.value_or(shared().MonoForeground)});
}

void display_colours() {
    const CalculatorOptions& o = profile().calculator;
    SetLook({0, 7}, {o.mono_display_fg.value_or(shared().MonoForeground), 0});
}

std::string right_aligned(const std::string& text, size_t width) {
    // Text longer than width keeps its first width characters.
    if (text.size() >= width) return text.substr(0, width);
    return std::string(width - text.size(), ' ') + text;
}

void show_entry(const Calc& c, int size) {
    con::locate_cursor(size, kFigureColumn);
    // Eighteen blanks clear the left part of the field before the right-aligned entry, which ends
    // at column 25 + 18 + 12 - 1 = 54.
    con::print_text(std::string(18, ' ') + right_aligned(c.entry, kEntryMax),
                    profile().calculator.entry_line_end);
}

void show_value(Calc& c, int size) {
    // Showing a value also clears the entry, so the next digit starts a new number.
    c.entry.clear();
    c.point = false;
    con::locate_cursor(size, kFigureColumn);
    con::print_text(right_aligned(CalculatorNumberText(c.value), kValueField) + " ");
}

// Page 1 gets a copy of the screen and is drawn on while page 0 stays shown.
void start_drawing_on_page_1() {
    con::screen().pcopy(0, 1);
    con::screen().screen_page(1, 0);
}

void draw_full_face() {
    start_drawing_on_page_1();
    const bool colour = ColourLook();
    text_restore("CALCULATOR");
    // Reads the 20 CALCULATOR lines in order, one for each of rows 3 to 22.
    for (int row = 3; row <= 22; ++row) {
        face_colours();
        con::locate_cursor(row, kFirstColumn);
        con::print_text(" " + text_read() + " ");
        // In colour, two blank cells at column 62 from row 4 on, and a blank run on row 23 from
        // column 21, are printed on background 0.
        if (colour && row >= 4) {
            con::color_set(-1, 0);
            con::locate_cursor(row, 62);
            con::print_text("  ");
        }
    }
    if (colour) {
        con::color_set(-1, 0);
        con::locate_cursor(23, 21);
        con::print_text(std::string(43, ' '));
    }
    // Shows page 1 once the drawing on it is complete.
    con::screen().screen_page(1, 1);
    display_colours();
}

void draw_strip(Calc& c, int size) {
    const int row = profile().calculator.strip_row;
    start_drawing_on_page_1();
    face_colours();
    for (int r = row - 1; r <= row + 1; ++r) {
        con::locate_cursor(r, kFirstColumn);
        con::print_text(std::string(43, ' '));
    }
    DrawBoxFrame(20, row - 1, 41, 3);
    con::locate_cursor(row + 1, kFirstColumn);
    // The frame's bottom edge carries the ESC and F2 labels.
    con::print_text(" " + glyph(200) + repeat(205, 4) + glyph(185) + "ESC = Quit" + glyph(204) +
                    repeat(205, 7) + glyph(185) + "F2 = Large" + glyph(204) + repeat(205, 4) +
                    glyph(188));
    display_colours();
    // The value goes into the strip before page 1 is shown.
    show_value(c, size);
    con::screen().screen_page(1, 1);
    display_colours();
}

// The key labels written over the face; waits for any key and drops it.
void key_help() {
    face_colours();
    text_restore("CALCKEYS");
    for (int row = 7; row <= 11; ++row) {
        con::locate_cursor(row, 23);
        con::print_text(text_read());
    }
    con::locate_cursor(20, 24);
    con::print_text("->");
    con::locate_cursor(18, 54);
    con::print_text("ENTER");
    // With help_idle set, the wait lasts a quarter second so the idle work runs between checks;
    // without it, the long kKeyWait is used.
    const auto& help_idle = profile().calculator.help_idle;
    const bool idle = help_idle && !IdleSuppressed();
    for (;;) {
        if (idle) help_idle();
        if (!con::keyboard().wait_key(idle ? 0.25 : kKeyWait).empty()) return;
    }
}

void apply_pending(Calc& c, int size) {
    const double x = con::number_value(c.entry);
    switch (c.pending) {
        case Subtract: c.value -= x; break;
        case Multiply: c.value *= x; break;
        case Divide:
            // Dividing by a zero entry leaves the value unchanged.
            if (x != 0) c.value /= x;
            break;
        // None and Add both add, so the first number typed is added to the starting 0: in 2 + 3
        // ENTER, '+' makes the value 2 and ENTER makes it 5.
        default: c.value += x; break;
    }
    show_value(c, size);
}

enum class Next { Stay, Redraw, Close };

Next handle_key(Calc& c, int& size, const con::KeyString& key) {
    const bool extended = con::is_ext_key(key);
    // Extended keys have no character; only the ext_code switch below acts on them.
    const char ch = extended ? '\0' : key[0];

    const bool digit = ch >= '0' && ch <= '9';
    // A digit after a result starts over, resetting value and pending before the digit is added.
    if ((digit || (ch == '.' && !c.point)) && c.entry.size() < kEntryMax) {
        if (c.result) {
            c.value = 0;
            c.pending = None;
        }
        c.entry += ch;
        if (ch == '.') c.point = true;
        show_entry(c, size);
    }
    // Any key after a result clears the flag and drops pending, so an operator right after ENTER
    // adds rather than repeating the last operation.
    if (c.result) {
        c.result = false;
        c.pending = None;
    }
    switch (ch) {
        case '+':
            // Operators first settle the waiting one, evaluating left to right: 2 + 3 * 4 ENTER
            // gives 20.
            apply_pending(c, size);
            c.pending = Add;
            break;
        case '-':
            apply_pending(c, size);
            c.pending = Subtract;
            break;
        case '*':
            apply_pending(c, size);
            c.pending = Multiply;
            break;
        case '/':
            apply_pending(c, size);
            c.pending = Divide;
            break;
        case ctl::Enter:
            apply_pending(c, size);
            c.result = true;
            break;
        case ctl::Esc:
            // Closing points both drawing and display back at page 0 before returning.
            con::screen().screen_page(0, 0);
            con::screen().view_print();
            return Next::Close;
        case ctl::Backspace:
            if (!c.entry.empty()) {
                if (c.entry.back() == '.') c.point = false;
                c.entry.pop_back();
                show_entry(c, size);
            }
            break;
        default: break;
    }
    // Keys with a character end here; for extended keys ch is 0, which fell to the default above.
    if (!extended) return Next::Stay;

    switch (con::ext_code(key)) {
        case con::pc::Right: {  // square root
            // The root is taken of the value, or of the entry when the value is 0; a negative
            // number only sounds an error.
            double v = c.value == 0 ? con::number_value(c.entry) : c.value;
            if (v >= 0) {
                c.value = std::sqrt(v);
                c.pending = None;
                show_value(c, size);
            } else {
                ErrorSound();
            }
            break;
        }
        case con::pc::PgUp:  // clear
            c.value = 0;
            c.pending = None;
            show_value(c, size);
            break;
        case con::pc::PgDn:  // clear the entry
            // show_value clears the entry and shows the value again.
            show_value(c, size);
            break;
        case con::pc::F9:
        case con::pc::Alt9:  // key help, full face only
            if (size == kFullSize) {
                key_help();
                return Next::Redraw;
            }
            break;
        case con::pc::F2:
        case con::pc::Alt2: {  // the other size
            const int strip = profile().calculator.strip_row;
            // Switches between the full face and the profile's strip row; the caller's loop
            // redraws, and size keeps the form for the next call.
            size = size == strip ? kFullSize : strip;
            return Next::Redraw;
        }
        default: break;
    }
    return Next::Stay;
}

// Splits the console's exponent form ("-1.25D+22") into sign, digits and exponent.
bool split_exponent(const std::string& t, bool& negative, std::string& digits, int& exponent) {
    const size_t d = t.find_first_of("DE");
    // Text without an exponent letter is already plain and stays as it is.
    if (d == std::string::npos) return false;
    negative = !t.empty() && t[0] == '-';
    // Keeps only the mantissa's digits, dropping the point: "-1.25D+22" gives digits 125 and
    // exponent 22.
    for (size_t i = negative ? 1 : 0; i < d; ++i)
        if (t[i] >= '0' && t[i] <= '9') digits += t[i];
    exponent = std::atoi(t.c_str() + d + 1);
    return !digits.empty();
}

}  // namespace

std::string CalculatorNumberText(double value) {
    if (!std::isfinite(value)) return "Error";
    std::string t = TrimBlanks(con::number_text(value));
    // Blank output shows as 0.
    if (t.empty()) t = "0";

    bool negative = false;
    std::string digits;
    int e = 0;
    if (!split_exponent(t, negative, digits, e) || e == 0 || std::abs(e) >= 25) return t;
    std::string plain;
    if (e > 0) {
        // All digits must lie before the point: 125 with exponent 22 gives 125 and 20 zeros, while
        // more than e + 1 digits would need a fraction, so the exponent form stays.
        if (digits.size() > static_cast<size_t>(e) + 1) return t;
        plain = digits + std::string(e + 1 - digits.size(), '0');
    } else {
        // A negative exponent puts -e - 1 zeros after the point: digits 15 with exponent -3 give
        // .0015.
        plain = "." + std::string(-e - 1, '0') + digits;
    }
    return negative ? "-" + plain : plain;
}

void Calculator(int& size) {
    // Returns without drawing when the profile needs video pages and they are not available.
    if (profile().calculator.needs_video_pages && shared().NoVideoPages != 0) return;
    Calc c;
    for (;;) {
        con::screen().cursor_visible(false);
        // A size of 0 is taken as the full face and written back for the caller.
        if (size == 0) size = kFullSize;
        if (size == kFullSize) {
            draw_full_face();
            show_value(c, size);
        } else {
            draw_strip(c, size);
        }
        Next next = Next::Stay;
        const auto& goes_on = profile().calculator.work_goes_on;
        while (next == Next::Stay) {
            // While goes_on reports work, keys are polled every 0.02 s so it runs between them;
            // otherwise each wait lasts 5 s.
            const bool busy = goes_on && !IdleSuppressed() && goes_on();
            const con::KeyString key = con::keyboard().wait_key(busy ? kBusyKeyWait : kKeyWait);
            if (!key.empty()) next = handle_key(c, size, key);
        }
        // Redraw goes round the outer loop to draw the form again, keeping the same Calc state.
        if (next == Next::Close) return;
    }
}

}  // namespace common
