// Names of the keys as the programs compare them.
//
// Three kinds of number name a key, and they are kept apart:
// - a scan code (con::pc): the byte after the zero of an extended key in the queue;
// - a key code (common::keycode): what GetKeyPolling leaves in shared().KeyCode;
// - a field-ending code (common::ending, beside the field editor): how EditField ended.
// F1, for one, is scan code 59, key code 59 and field-ending code 314.
#pragma once

#include "console/keyboard.h"

namespace common {

// The control bytes: one-byte keys, the same as typed, as key codes and as field endings.
namespace ctl {
constexpr int Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
}  // namespace ctl

// Key codes of GetKeyPolling (KeyCodeOf): a control byte as its value, "+" as 43, the
// digits "1"-"9" as 1-9, an extended key as its scan code, except F11, which reads as ESC
// (and so does Alt+-); every other key is 0.
namespace keycode {
constexpr int None = 0;
constexpr int Backspace = ctl::Backspace, Tab = ctl::Tab, Enter = ctl::Enter, Esc = ctl::Esc;
constexpr int Plus = 43;
// The digit keys "1"-"9" (there is no key code for "0").
constexpr int Digit(int digit) { return digit; }
constexpr int F1 = con::pc::F1, F2 = con::pc::F2, F3 = con::pc::F3, F4 = con::pc::F4,
              F5 = con::pc::F5, F6 = con::pc::F6, F7 = con::pc::F7, F8 = con::pc::F8,
              F9 = con::pc::F9, F10 = con::pc::F10;
constexpr int F11 = Esc, F12 = con::pc::F12;
constexpr int Home = con::pc::Home, Up = con::pc::Up, PgUp = con::pc::PgUp, Left = con::pc::Left,
              Right = con::pc::Right, End = con::pc::End, Down = con::pc::Down,
              PgDn = con::pc::PgDn, Ins = con::pc::Ins, Del = con::pc::Del;
// The space bar, in a dialect that reports it (space_as_32; else it reads as 0).
constexpr int Space = 32;
constexpr int CtrlHome = con::pc::CtrlHome, CtrlEnd = con::pc::CtrlEnd, CtrlUp = con::pc::CtrlUp,
              CtrlDown = con::pc::CtrlDown, CtrlLeft = con::pc::CtrlLeft,
              CtrlRight = con::pc::CtrlRight;
}  // namespace keycode

}  // namespace common
