/*
 * Edits one text or numeric field in place on the screen; the text lives in the caller's string
 * and all state kept between calls lives in the caller's FieldSettings slots. EditField either
 * loads a key map or builds a fresh Field that finishes the field or runs edit. edit reads keys in
 * a loop and hands typed bytes to ordinary_key and extended keys to extended_key; either sets
 * done_ to end the call, with the key's code in `ending`. A field started in one call goes on in
 * the next, through the Started, CursorPos and cursor slots, until "END".
 */
#include "common/fieldedit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "common/errorsound.h"
#include "common/keyreader.h"
#include "common/profile.h"
#include "common/screen_text.h"
#include "console/keyboard.h"
#include "console/numtext.h"
#include "console/screen.h"
#include "console/sound.h"

namespace common {

namespace {

// Longest text a field may hold: a whole screen. Larger settings are taken as this.
constexpr int kMaxText = con::kRows * con::kMaxColumns;

namespace pc = con::pc;

// Codes the key maps use that never come from the keyboard: a PC's Shift+F11 and Shift+F12
// (this console reads them as F11 and F12), and one no key has.
constexpr int kPcShiftF11 = 135, kPcShiftF12 = 136, kNever = 999;

const FieldEditorOptions& opts() { return profile().field; }

// The field's shape as the settings give it, kept within what can exist, so that no
// setting makes the editor divide by zero, loop or address text that is not there.
struct Shape {
    // Placeholders only; shape_of sets all three from the settings.
    int rows = 1, max_len = 1, width = 1;
};

Shape shape_of(const FieldSettings& s) {
    Shape g;
    // Example: a RowWidth of 0 becomes 1 and a MaxLength of 100000 becomes kMaxText; Rows may be
    // 0, and draw then shows nothing.
    g.width = std::clamp(s[slot::RowWidth], 1, con::kMaxColumns);
    g.max_len = std::clamp(s[slot::MaxLength], 1, kMaxText);
    g.rows = std::clamp(s[slot::Rows], 0, con::kRows);
    return g;
}

// Also true for an empty text, where no character is found.
bool is_blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// Each map writes only the slots it names, so "I" leaves LeaveUp and LeaveDown as they were. Any
// command other than "I" or "J" gets the "JU" map, whose kNever codes turn those keys off because
// no key yields 999.
void load_key_map(const std::string& command, FieldSettings& s) {
    if (command == "I") {
        s[slot::InLeft] = pc::Left, s[slot::InRight] = pc::Right, s[slot::InUp] = pc::Up,
        s[slot::InDown] = pc::Down;
        s[slot::LeaveLeft] = kPcShiftF11, s[slot::LeaveRight] = kPcShiftF12;
    } else if (command == "J") {
        s[slot::InLeft] = kPcShiftF11, s[slot::InRight] = kPcShiftF12, s[slot::InUp] = pc::F11,
        s[slot::InDown] = pc::F12;
        s[slot::LeaveUp] = pc::Up, s[slot::LeaveDown] = pc::Down, s[slot::LeaveLeft] = pc::Left,
        s[slot::LeaveRight] = pc::Right;
    } else {  // "JU"
        s[slot::InLeft] = pc::Left, s[slot::InRight] = pc::Right, s[slot::InUp] = kNever,
        s[slot::InDown] = kNever;
        s[slot::LeaveUp] = pc::Up, s[slot::LeaveDown] = pc::Down, s[slot::LeaveLeft] = kNever,
        s[slot::LeaveRight] = kNever;
    }
}


// Keeps a cursor slot that lies off the screen (a field near the edge, or a caller's value) inside
// row 1..kRows and the current column count.
void place_cursor(int row, int column) {
    con::locate_cursor(std::clamp(row, 1, con::kRows),
                       std::clamp(column, 1, con::screen().columns()));
}

void refusal_sound() {
    if (opts().beep_on_refusal) con::beep_tone();
    else ErrorSound();
}

// The value of a numeric field's text: blanks anywhere skipped, an optional sign, digits
// and one point; reading stops at the first other character.
double field_value(std::string_view text) {
    // Example: " -12.5x3" reads as "-12.5"; a second point, or a sign after the first kept
    // character, stops the reading.
    std::string digits;
    bool sign_allowed = true, point_seen = false;
    for (char c : text) {
        if (c == ' ') continue;
        if (sign_allowed && (c == '+' || c == '-')) {
            digits += c;
        } else if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c == '.' && !point_seen) {
            point_seen = true;
            digits += c;
        } else {
            break;
        }
        // Reached only for a kept character (blanks continue above), so a sign counts only before
        // the first digit or point.
        sign_allowed = false;
    }
    return con::number_value(digits);
}

// One field being worked on by one call.
class Field {
public:
    // The Field refers to the caller's variables directly, so every change reaches them at once;
    // the shape is worked out once per call.
    Field(int column, int row, int& colour, std::string& text, const std::string& picture,
          FieldSettings& s)
        : column_(column),
          row_(row),
          colour_(colour),
          text_(text),
          picture_(picture),
          s_(s),
          g_(shape_of(s)) {}

    void edit(std::string& command, int& ending);
    void finish();

private:
    // A reference into the settings, so the cursor position survives between calls.
    int& pos() { return s_[slot::CursorPos]; }
    bool editable() const { return s_[slot::Editable] != 0; }
    bool numeric() const { return !picture_.empty(); }

    void start();
    void draw() const;
    void set_cursor_shape() const {
        con::screen().cursor_shape(opts().cursor_top, opts().cursor_bottom);
    }
    void after_change();
    void place_at_position();
    con::KeyString next_key(int& calc_size);
    void ordinary_key(uint8_t byte, int& ending);
    void extended_key(int code, int& ending);

    int column_, row_;
    int& colour_;
    std::string& text_;
    const std::string& picture_;
    FieldSettings& s_;
    Shape g_;
    // Rebuilt false on every EditField call: insert mode and the end of a call last only within
    // one call.
    bool insert_ = false;
    bool done_ = false;
};

// Example: width 10, rows 2 and a text of 25 characters shows characters 0-9 and 10-19 only; a
// shorter text stops the loop early.
void Field::draw() const {
    for (int i = 1; i <= g_.rows; ++i) {
        const size_t from = static_cast<size_t>(i - 1) * g_.width;
        if (from >= text_.size()) break;
        PutClippedText(row_ + i - 1, column_, std::string_view(text_).substr(from, g_.width));
    }
}

void Field::start() {
    if (colour_ == 0) {
        s_[slot::FieldFore] = 0;
        s_[slot::FieldBack] = 7;
    } else if (opts().colour_field_fore) {
        s_[slot::FieldFore] = *opts().colour_field_fore;
    }
    con::color_set(s_[slot::FieldFore], s_[slot::FieldBack]);
    set_cursor_shape();
    // An InUp of 0 means no map was loaded, so the "I" map is the default.
    if (s_[slot::InUp] == 0) load_key_map("I", s_);
    // The attribute of the field's first cell is split as attr / 16 and attr % 16; finish sets
    // those colours back.
    const int attr = con::screen().screen_attr(row_, column_);
    s_[slot::SavedBack] = attr / 16;
    s_[slot::SavedFore] = attr % 16;
    s_[slot::Started] = 1;
    draw();
    s_[slot::CursorRow] = row_;
    s_[slot::CursorCol] = column_;
    pos() = 1;
}

void Field::place_at_position() {
    // Example: width 20, position 25 gives row row_ + 1 and column column_ + 4.
    s_[slot::CursorRow] = row_ + (pos() - 1) / g_.width;
    s_[slot::CursorCol] = column_ + (pos() - 1) % g_.width;
}

void Field::after_change() {
    if (pos() > g_.max_len) pos() = g_.max_len;
    place_at_position();
    draw();
}

// Loops until a real key comes; returns an empty string after the calculator ran, with the field
// colours set again.
con::KeyString Field::next_key(int& calc_size) {
    for (;;) {
        con::KeyString key;
        if (opts().alt_remap) {
            RawKey raw = ReadRawKeyWithSaver(calc_size);
            if (raw.calculator) {
                con::color_set(s_[slot::FieldFore], s_[slot::FieldBack]);
                return {};
            }
            key = raw.key;
        } else {
            key = con::keyboard().wait_key(con::KeyQueue::kNoTimeout);
        }
        if (!IsNoKey(key)) return key;
    }
}

void Field::edit(std::string& command, int& ending) {
    // Padded when the field starts; a caller may also hand a shorter text between calls,
    // and the editor never addresses characters past its end.
    if (text_.size() < static_cast<size_t>(g_.max_len)) text_.resize(g_.max_len, ' ');
    // start runs only on the first call of a field, which draws it and puts the cursor at position
    // 1.
    if (s_[slot::Started] == 0) start();
    // The move results describe only this call's ending key.
    s_[slot::MoveVertical] = 0;
    s_[slot::MoveHorizontal] = 0;
    int calc_size = 0;
    for (;;) {
        place_cursor(s_[slot::CursorRow], s_[slot::CursorCol]);
        con::screen().cursor_visible(editable());
        if (done_) {
            con::screen().cursor_visible(false);
            return;
        }
        const con::KeyString key = next_key(calc_size);
        if (key.empty()) continue;  // the calculator ran; place the cursor again
        command = key;
        // The caller may have changed the CursorPos slot between calls, so it is clamped to
        // 1..max_len before any key uses it.
        if (pos() <= 0) pos() = 1;
        if (pos() > g_.max_len) pos() = g_.max_len;
        con::screen().cursor_visible(false);
        if (con::is_ext_key(key)) {
            // key[1] holds the scan code of an extended key.
            extended_key(static_cast<uint8_t>(key[1]), ending);
        } else {
            uint8_t byte = static_cast<uint8_t>(key[0]);
            // The converted byte is what `command` and the text receive, so a typed letter comes
            // back in capitals.
            if (opts().always_upper_case || s_[slot::UpperCase] != 0)
                byte = static_cast<uint8_t>(UpperAscii(static_cast<char>(byte)));
            command = std::string(1, static_cast<char>(byte));
            ordinary_key(byte, ending);
        }
    }
}

void Field::ordinary_key(uint8_t byte, int& ending) {
    // Set for every byte, even one that only edits; it counts only when the byte ends the call.
    ending = byte;
    const size_t at = static_cast<size_t>(pos() - 1);
    if (editable()) {
        bool taken = byte >= 32;
        if (numeric()) {
            taken = taken && std::string_view(" 0123456789+-.").find(static_cast<char>(byte)) !=
                                 std::string_view::npos;
            // The first accepted character at position 1 blanks the whole text, so typing over a
            // number replaces it instead of mixing digits.
            if (taken && pos() == 1) text_.assign(g_.max_len, ' ');
        }
        if (taken) {
            if (!insert_) {
                text_[at] = static_cast<char>(byte);
            } else {
                text_.insert(at, 1, static_cast<char>(byte));
                // Inserting shifts the rest right and drops the character pushed past max_len,
                // keeping the length fixed.
                if (text_.size() > static_cast<size_t>(g_.max_len)) text_.resize(g_.max_len);
            }
            // This may pass max_len; after_change clamps it back, so typing at the last place
            // keeps overwriting that place.
            ++pos();
            after_change();
            return;
        }
    }
    if (byte == ctl::Backspace && pos() > 1) {
        // Removes the character before the cursor and pads with a blank at the end, keeping the
        // text at its length.
        text_.erase(at - 1, 1);
        text_ += ' ';
        --pos();
        after_change();
        return;
    }
    // ENTER, as a control byte, then also ends the call below with a downward move.
    if (byte == ctl::Enter) s_[slot::MoveVertical] = 1;
    if (byte >= 1 && byte <= 31) done_ = true;  // any control byte ends the call
    // A printable byte that reaches here (refused or in a display field) is ignored.
}

// The checks run in order: F11/F12 under BlankOrReturn, F11 under the other rules, INS and DEL of
// an editable field, the four in-field moves, the four leave keys, Home and End; any other key
// ends the call with its scan code + 255.
void Field::extended_key(int code, int& ending) {
    ending = code;
    const FieldF11Rule rule = opts().f11;
    if (rule == FieldF11Rule::BlankOrReturn && (code == pc::F11 || code == pc::F12)) {
        if (is_blank(text_)) {
            done_ = true;
            return;
        }
        // The whole text, every row of it, so later edits find all its characters.
        text_.assign(g_.max_len, ' ');
        pos() = 1;
        place_at_position();
        draw();
        return;
    }
    if (code == pc::F11 && rule != FieldF11Rule::BlankOrReturn) {
        // The EndAsEscape rule reports F11 as ESC, the other rule as the F11 scan code.
        ending = rule == FieldF11Rule::EndAsEscape ? ending::Esc : ending::F11;
        done_ = true;
        return;
    }
    if (code == pc::Ins && editable()) {
        insert_ = !insert_;
        set_cursor_shape();
        return;
    }
    if (code == pc::Del && editable()) {
        insert_ = false;
        set_cursor_shape();
        // Removes the character under the cursor and pads at the end; the cursor stays where it
        // is.
        text_.erase(static_cast<size_t>(pos() - 1), 1);
        text_ += ' ';
        draw();
        return;
    }
    // A move that cannot be made does nothing: the key neither moves the cursor nor ends the call.
    auto moved = [&](bool can, int step) {
        if (!can) return;
        pos() += step;
        insert_ = false;
        set_cursor_shape();
        after_change();
    };
    if (code == s_[slot::InLeft]) return moved(pos() > 1, -1);
    if (code == s_[slot::InRight]) return moved(pos() < g_.max_len, 1);
    if (code == s_[slot::InUp]) return moved(pos() > g_.width, -g_.width);
    // Example: max_len 40, width 20: position 20 may move down to 40, position 21 may not.
    if (code == s_[slot::InDown]) return moved(pos() <= g_.max_len - g_.width, g_.width);

    // The leave keys set a move result and fall through to the end below, so they also end the
    // call with their scan code + 255.
    if (code == s_[slot::LeaveUp]) s_[slot::MoveVertical] = -1;
    else if (code == s_[slot::LeaveDown]) s_[slot::MoveVertical] = 1;
    else if (code == s_[slot::LeaveLeft]) s_[slot::MoveHorizontal] = -1;
    else if (code == s_[slot::LeaveRight]) s_[slot::MoveHorizontal] = 1;
    else if (code == pc::Home || code == pc::End) {
        // End goes one past the last non-blank character; example "AB  " gives position 3, and a
        // full text gives max_len + 1, clamped back by after_change.
        pos() = code == pc::Home ? 1 : static_cast<int>(TrimTrailingBlanks(text_).size()) + 1;
        after_change();
        return;
    }
    done_ = true;
    ending = ending::FromScan(code);
}

void Field::finish() {
    s_[slot::UpperCase] = 0;
    con::color_set(s_[slot::SavedFore], s_[slot::SavedBack]);
    s_[slot::Started] = 0;
    if (colour_ != 0 && opts().colour_finish_fore) con::color_set(*opts().colour_finish_fore);
    if (!numeric()) {
        draw();
        return;
    }
    // A numeric field is checked, shown in its picture, and its text replaced by what the screen
    // then shows.
    const double value = field_value(text_);
    const size_t dot = picture_.find('.');
    const bool too_many_whole_digits =
        dot != std::string::npos && value > std::pow(10.0, static_cast<double>(dot)) - 1;
    // A value that the picture cannot show (a "%" would stand before it, or the picture has
    // no digit place at all) is refused rather than stored as that text.
    const bool has_digits = picture_.find('#') != std::string::npos;
    const std::string shown = has_digits ? con::format_using(picture_, value) : std::string();
    if (too_many_whole_digits || shown.empty() || shown[0] == '%') {
        refusal_sound();
        draw();
        return;
    }
    // With BlankZero set, a zero value leaves the field's first row blank and the text empty.
    if (value == 0 && s_[slot::BlankZero] != 0) {
        PutClippedText(row_, column_, std::string(g_.width, ' '));
        text_.clear();
        return;
    }
    PutClippedText(row_, column_, shown);
    std::string back;
    // The text becomes the shown characters read back from the field's first row, clipped to the
    // screen; example: column 75, width 10 on an 80-column screen reads 6 characters.
    const int last = std::min(column_ + g_.width - 1, con::screen().columns());
    for (int c = std::max(column_, 1); c <= last; ++c)
        back += static_cast<char>(con::screen().screen_char(row_, c));
    text_ = back;
}

}  // namespace

void EditField(std::string& command, int& ending, int column, int row, int& colour,
               std::string& text, const std::string& picture, FieldSettings& settings,
               std::string& save) {
    // Every call, a key-map command too, resets `save`.
    save.assign(shape_of(settings).width, ' ');
    // Forcing colour changes the caller's variable, so the 0-on-7 branch of start never applies.
    if (opts().force_colour) colour = 1;
    // Key-map commands return before the text or the screen is touched.
    if (command == "I" || command == "J" || command == "JU") {
        load_key_map(command, settings);
        return;
    }
    // Each call builds a new Field; what lasts between calls is in the settings and the caller's
    // text.
    Field field(column, row, colour, text, picture, settings);
    if (command == "END") field.finish();
    else field.edit(command, ending);
}

}  // namespace common
