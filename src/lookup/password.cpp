/*
 * Sets and asks for the menu password. SetMenuPassword loads record 1's password into
 * state().MenuPassword and edits it in the setup field. It saves the password only when the edit
 * ends without ESC and every character is allowed. InputPassword reads keys one at a time into a
 * masked entry of 8 cells, and PasswordMatches compares that result with the stored password.
 */
#include "lookup/password.h"

#include <string_view>

#include "common/fieldedit.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/screen_text.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/sound.h"
#include "lookup/forms.h"
#include "lookup/lookup_file.h"
#include "lookup/state.h"
#include "lookup/texts.h"

namespace lookup {

namespace {

// Both the setup field and the masked entry are this wide, matching record 1's eight password
// bytes.
constexpr int kPasswordLength = 8;

// What InputPassword leaves when ESC ends the entry.
std::string escaped_entry() { return std::string(1, static_cast<char>(common::ctl::Esc)); }

void draw_screen() {
    DrawBlueWindow(2, 2, 77, 7);
    PutLines(3, 5, TextItems("PasswordNote", 5));
    DrawBlueWindow(28, 11, 23, 3);
    common::PutText(12, 31, "PASSWORD:  ");
    DrawSaveCancelKeys();
}

// The refusal of a character: the window covers rows 17-21 from column 31, and the cells
// beneath it come back afterwards.
void show_refusal() {
    con::Screen& s = con::screen();
    const int shown = s.visual_page();
    s.pcopy(shown, 1);
    ShowErrorWindow(
        31, 17, 47, 4,
        {"Invalid character in password!!!", std::string(kPasswordCharacters) + "Only."});
    s.pcopy(1, shown);
}

// Edits the password until [TAB] (true) or ESC (false).
bool edit_password(std::string& password) {
    for (;;) {
        common::SetLook({15, 5}, {});
        const FieldEnd end = EditSetupField(StationField(40, 12, kPasswordLength), password);
        if (end.key == common::ending::Esc) return false;
        if (end.move != 0) continue;
        // Any ending other than ESC or a move checks the text. An allowed text returns true;
        // otherwise the refusal shows and the same text is edited again.
        if (PasswordAllowed(password)) return true;
        show_refusal();
    }
}

void blank_cell(int row, int column) { common::PutClippedText(row, column, " "); }

}  // namespace

bool PasswordAllowed(const std::string& password) {
    // "AB_1" passes, "ab" fails because lower-case letters are not in kPasswordCharacters, and ""
    // passes because it holds no character outside the set.
    return password.find_first_not_of(kPasswordCharacters) == std::string::npos;
}

bool PasswordMatches(const std::string& attempt, const std::string& stored) {
    if (attempt == escaped_entry()) return false;
    return attempt.size() == stored.size() && attempt == stored;
}

void InputPassword(int row, int column, int back, std::string& text) {
    const bool digits_only = text == "NUMBERS";
    common::SetLook({15, back}, {0, 7});
    con::Screen& s = con::screen();
    s.cursor_visible(true);
    common::PutClippedText(row, column, std::string(kPasswordLength, ' '));
    text.clear();
    for (;;) {
        const int count = static_cast<int>(text.size());
        s.locate_cursor(row, column + count);
        // The cursor hides once 8 characters are typed, because no further character is taken.
        s.cursor_visible(count < kPasswordLength);
        const con::KeyString key = con::keyboard().wait_key(con::KeyQueue::kNoTimeout);
        if (key.empty()) continue;
        const bool extended = con::is_ext_key(key);
        // Letters are upper-cased before they are kept, so a typed "abc" is compared as "ABC".
        const char c = common::UpperAscii(key[0]);
        if (!extended && c == common::ctl::Esc) {
            text = escaped_entry();
            return;
        }
        if (!extended && c == common::ctl::Enter) return;
        const bool back_key =
            (!extended && c == common::ctl::Backspace) || con::ext_code(key) == con::pc::Left;
        // Backspace or Left removes the last character and blanks its star; with nothing typed,
        // the key does nothing.
        if (back_key && count > 0) {
            text.pop_back();
            blank_cell(row, column + count - 1);
        } else if (!extended && key.size() == 1 && static_cast<unsigned char>(c) > 31 &&
                   count < kPasswordLength) {
            if (digits_only && (c < '0' || c > '9')) {
                con::beep_tone();
                continue;
            }
            // The character goes into text while only "*" is drawn in its cell.
            text += c;
            common::PutClippedText(row, column + count, "*");
        }
    }
}

void SetMenuPassword() {
    ClearSetupScreen();
    // The LookupFile lies in the register folder, so without a known folder the screen returns at
    // once.
    if (!RegisterFolderKnown()) return;
    draw_screen();
    std::string& password = state().MenuPassword;
    password = LoadPassword();
    if (!edit_password(password)) return;
    // Written only after an accepted ending; SavePassword replaces record 1's bytes 49-56 under
    // the update lock.
    SavePassword(password);
}

}  // namespace lookup
