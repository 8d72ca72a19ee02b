/*
 * Runs one numeric entry field whose value builds from the right. EnterNumber sets the start value
 * and hands the caller's variables by reference to an Entry. The Entry's run loop sends each key
 * from ReadRawKeyWithSaver to one action and redraws through display. set_up recomputes the digit
 * places and the value limit whenever the mask changes. Afterwards EnterNumber writes back the
 * ending code and the rounded whole value.
 */
#include "common/numentry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "common/errorsound.h"
#include "common/keyreader.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/profile.h"
#include "common/shared.h"
#include "common/screen_text.h"
#include "console/keyboard.h"
#include "console/numtext.h"
#include "console/screen.h"
#include "console/sound.h"

namespace common {

namespace {

constexpr char kPlaceholder = 22;
// Beyond 15 digits an 8-byte value no longer holds every whole number; a wider picture
// takes no more digits than that.
constexpr double kLargestLimit = 1e15;

const NumberEntryOptions& opts() { return profile().number; }

class Entry {
public:
    // Key mode 1 acts as 2: Esc ends at once, and any extended key ends the entry with its scan
    // code. Mode 3 or more also returns extended keys, while 0 or less refuses them.
    Entry(int column, int row, std::string& mask, int& fresh, int& decimals, double& value,
          int mode)
        : column_(column),
          row_(row),
          mask_(mask),
          fresh_(fresh),
          decimals_(decimals),
          value_(value),
          mode_(mode == 1 ? 2 : mode) {}

    // Runs the key loop; returns the ending key's code.
    int run();

private:
    void set_up();
    void field_colours() const;
    void display();
    void cursor_to_last_column() const;
    void refuse() const;
    void toggle_decimals();
    void backspace();
    void digit_or_minus(int ch);
    void clear_and_drop_keys();

    int column_, row_;
    std::string& mask_;
    int& fresh_;
    int& decimals_;
    double& value_;
    int mode_;
    double start_ = 0;
    int sign_ = 1;
    // dot_ is the 1-based place of '.', 0 for none; n_ counts digit places only.
    int dot_ = 0, width_ = 0, n_ = 0;
    double limit_ = 1;
    std::string shown_;
    int calc_size_ = 0;
};

void Entry::field_colours() const {
    SetLook({15, 5}, {0, opts().mono_field_back.value_or(shared().MonoForeground)});
}

void Entry::cursor_to_last_column() const {
    con::locate_cursor(std::clamp(row_, 1, con::kRows),
                       std::clamp(column_ + width_ - 1, 1, con::screen().columns()));
}

void Entry::set_up() {
    const size_t dot = mask_.find('.');
    dot_ = dot == std::string::npos ? 0 : static_cast<int>(dot) + 1;
    width_ = static_cast<int>(mask_.size());
    n_ = dot_ != 0 ? width_ - 1 : width_;
    field_colours();
    // Example: mask "###.##" gives dot_ 4, width_ 6, n_ 5 and limit_ 10000, so a value up to 9999
    // still takes a fifth digit.
    limit_ = std::min(std::pow(10.0, n_ - 1), kLargestLimit);
    display();
    con::screen().cursor_shape(10, 12);
}

// The number right-aligned in its n digit places, the sign blank of a number that fills
// them dropped, blanks and leading zeros shown as the placeholder glyph.
void Entry::display() {
    std::string digits = con::number_text(value_);
    // Right-aligns the text in n_+1 places, cutting a longer one, then drops the first place: for
    // n_ 5, a 3-character text keeps two blanks in front.
    const size_t places = static_cast<size_t>(n_) + 1;
    if (digits.size() < places) digits.insert(0, places - digits.size(), ' ');
    else digits.resize(places);
    digits.erase(0, 1);

    shown_.clear();
    bool significant = false;
    for (int i = 0; i < n_; ++i) {
        // The '.' goes in before digit place dot_-1; a mask ending in '.' gets it after the loop.
        if (dot_ != 0 && i == dot_ - 1) shown_ += '.';
        const char c = digits[static_cast<size_t>(i)];
        if (c == ' ' || (c == '0' && !significant)) {
            shown_ += kPlaceholder;
        } else {
            if (c >= '1' && c <= '9') significant = true;
            shown_ += c;
        }
    }
    if (dot_ != 0 && dot_ - 1 >= n_) shown_ += '.';

    PutClippedText(row_, column_, shown_);
    // The sign of a value that is still 0 lives only in sign_, so a minus is drawn by itself in
    // the last column.
    if (value_ == 0 && sign_ == -1) PutClippedText(row_, column_ + width_ - 1, "-");
    cursor_to_last_column();
}

void Entry::refuse() const {
    if (opts().beep_on_refusal) con::beep_tone();
    else ErrorSound();
}

void Entry::toggle_decimals() {
    SetLook({-1, 1}, {shared().MonoForeground, 0});
    PutClippedText(row_, column_, std::string(mask_.size(), ' '));
    const size_t dot = mask_.find('.');
    if (dot == std::string::npos) {
        mask_ += ".###";
    } else {
        // Cutting the decimal part zeroes the value, because the unit of the last digit place
        // changes with the mask.
        mask_.resize(dot);
        value_ = 0;
    }
    set_up();
}

void Entry::clear_and_drop_keys() {
    con::keyboard().drain();
    display();
}

void Entry::backspace() {
    // The last place shows the placeholder only while the value is 0; Backspace then takes back a
    // minus and gives its digit place back to limit_.
    const bool was_zero = !shown_.empty() && shown_.back() == kPlaceholder;
    value_ = std::trunc(value_ / 10);
    if (was_zero) {
        if (sign_ == -1) {
            sign_ = 1;
            limit_ *= 10;
        }
        fresh_ = 1;
    }
    if (value_ == 0 && sign_ == 1) fresh_ = 1;
    display();
}

void Entry::digit_or_minus(int ch) {
    if (fresh_ != 0) {
        fresh_ = 0;
        value_ = 0;
    }
    if (ch == '-' && sign_ == 1) {
        sign_ = -1;
        limit_ /= 10;  // the minus takes one digit place
    }
    display();
    // A full field ignores the digit: for 3 places limit_ is 100, so 99 still becomes 990 to 999,
    // but at 100 or more nothing changes.
    if (std::fabs(value_) >= limit_) return;  // the field is full
    const int digit = ch == '-' ? 0 : ch - '0';
    value_ = (std::fabs(value_) * 10 + digit) * sign_;
    display();
}

int Entry::run() {
    start_ = value_;
    set_up();
    for (;;) {
        con::screen().cursor_visible(true);
        RawKey raw = ReadRawKeyWithSaver(calc_size_);
        if (raw.calculator) {
            cursor_to_last_column();
            field_colours();
            continue;
        }
        const con::KeyString& key = raw.key;
        if (IsNoKey(key)) continue;

        const bool ext = con::is_ext_key(key);
        const int ch = ext ? 0 : static_cast<uint8_t>(key[0]);
        const int code = ext ? static_cast<uint8_t>(key[1]) : 0;
        const bool escape = ch == ctl::Esc || code == con::pc::F11 ||
                            (opts().f12_as_escape && code == con::pc::F12);

        if (ch == '.' && decimals_ != 0) {
            toggle_decimals();
        } else if (ch == ctl::Tab) {
            return ctl::Tab;
        } else if (code == con::pc::Del) {
            value_ = 0;
            fresh_ = 1;
            clear_and_drop_keys();
        } else if (code == con::pc::Ins) {
            value_ = start_;
            fresh_ = 1;
            display();
        } else if (escape) {
            if (mode_ == 2) return ctl::Esc;
            // Outside mode 2, DropKeysAndStay only drops keys typed ahead. Otherwise a positive
            // value is cleared first, and only Esc on a value of 0 or less ends the entry.
            if (opts().escape == NumberEscape::DropKeysAndStay) {
                clear_and_drop_keys();
            } else if (value_ > 0) {
                value_ = 0;
                fresh_ = 1;
                clear_and_drop_keys();
            } else {
                return ctl::Esc;
            }
        } else if (ch == ctl::Enter) {
            return ctl::Enter;
        } else if (ch == ctl::Backspace) {
            backspace();
        } else if (ch == '+' || (ch == '*' && opts().star_ends)) {
            return ch;
        } else if (ext && mode_ > 0) {
            return code;
        } else if (ext || !(ch == '-' || (ch >= '0' && ch <= '9'))) {
            refuse();
        } else {
            digit_or_minus(ch);
        }
    }
}

}  // namespace

void EnterNumber(int column, int row, std::string& mask, int& whole, int& endKey, int& fresh,
                 int& decimalsAllowed, double& value) {
    if (opts().always_fresh) fresh = 1;
    if (value == 0) value = whole;
    Entry entry(column, row, mask, fresh, decimalsAllowed, value, endKey);
    endKey = entry.run();

    SetNormalColours();
    con::screen().cursor_visible(false);
    if (mask.find('.') == std::string::npos) decimalsAllowed = 0;
    // Rounds by the current rounding mode, half to even by default (2.5 gives 2); a magnitude over
    // 999999999 gives 0.
    whole = std::fabs(value) <= 999999999 ? static_cast<int>(std::nearbyint(value)) : 0;
}

}  // namespace common
