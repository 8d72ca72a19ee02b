// The field editor: edits one text or numeric field of one or more screen rows, whose text
// lives in the caller's variable and whose state lives in the caller's settings array.
//
// Commands: "I", "J", "JU" load that key map into the settings and return; "END" finishes
// the field (saved colours back, a numeric field shown in its picture); any other text
// edits until one ending key and returns that key's code.
#pragma once

#include <array>
#include <string>

#include "common/keys.h"

namespace common {

// Field-ending codes: how an edit call of EditField ended (see `ending` below).
namespace ending {
// An extended key that ends a field: its scan code + 255.
constexpr int FromScan(int scan_code) { return scan_code + 255; }
constexpr int Backspace = ctl::Backspace, Tab = ctl::Tab, Enter = ctl::Enter, Esc = ctl::Esc;
constexpr int F1 = FromScan(con::pc::F1), F2 = FromScan(con::pc::F2), F3 = FromScan(con::pc::F3),
              F4 = FromScan(con::pc::F4), F5 = FromScan(con::pc::F5), F6 = FromScan(con::pc::F6),
              F7 = FromScan(con::pc::F7), F8 = FromScan(con::pc::F8), F9 = FromScan(con::pc::F9),
              F10 = FromScan(con::pc::F10);  // 314-323
constexpr int Home = FromScan(con::pc::Home), Up = FromScan(con::pc::Up),
              PgUp = FromScan(con::pc::PgUp), Left = FromScan(con::pc::Left),
              Right = FromScan(con::pc::Right), End = FromScan(con::pc::End),
              Down = FromScan(con::pc::Down), PgDn = FromScan(con::pc::PgDn);
// INS and DEL end only a display field.
constexpr int Ins = FromScan(con::pc::Ins), Del = FromScan(con::pc::Del);
// F11 and F12 on a blank text (the BlankOrReturn rule), and F11 by the EndWithCode rule: the
// scan code itself.
constexpr int F11 = con::pc::F11, F12 = con::pc::F12;
}  // namespace ending

// The settings array (slots 0-30; the editor uses 4-28, callers the others).
using FieldSettings = std::array<int, 31>;

namespace slot {
constexpr int Editable = 4;                    // 1: typing, INS and DEL taken; 0: display field
constexpr int Rows = 5;                        // screen rows of the field
constexpr int MaxLength = 6;                   // characters of the text
constexpr int RowWidth = 7;                    // characters per screen row
constexpr int MoveVertical = 8;                // result: -1 up, +1 down (ENTER too), 0 none
constexpr int MoveHorizontal = 9;              // result: -1 left, +1 right, 0 none
constexpr int FieldBack = 11, FieldFore = 12;  // colours while editing
constexpr int SavedBack = 13, SavedFore = 14;  // colours of the cell under the field's start
constexpr int InLeft = 15, InRight = 16, InUp = 17, InDown = 18;              // key map: moves
constexpr int LeaveUp = 19, LeaveDown = 20, LeaveLeft = 21, LeaveRight = 22;  // key map: leaves
constexpr int Started = 23;  // 1 while the field is under edit
constexpr int CursorRow = 24, CursorCol = 25;
constexpr int UpperCase = 26;
constexpr int CursorPos = 27;  // 1-based position of the cursor in the text
constexpr int BlankZero = 28;  // "END" of a numeric field with value 0 leaves it empty
}  // namespace slot

// command:  the command; after an edit call the last key read (a typed letter in capitals).
// ending:   the field-ending code of an edit call: a control key as its byte, an extended
//           key as its scan code + 255 (Up 327, Down 335, F1 314), F11/F12 on a blank text
//           as 133/134, INS/DEL in a display field 337/338.
// column, row: screen position of the field's first character.
// colour:   0 forces the field colours 0 on 7 when the field starts (callers pass ColorMode).
// text:     the field's text. picture: "" for a text field, else the numeric picture.
// save:     set to row-width blanks by every call.
void EditField(std::string& command, int& ending, int column, int row, int& colour,
               std::string& text, const std::string& picture, FieldSettings& settings,
               std::string& save);

}  // namespace common
