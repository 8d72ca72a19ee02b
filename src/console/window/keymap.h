// Key translation of the window: what freeglut's keyboard and special callbacks deliver,
// with the modifier state, becomes the PC key of the console's key queue (one byte, or a
// zero byte and the PC scan code). Pure functions, no windowing calls, so that every row
// of the PC key table can be checked in a unit test.
#pragma once

#include "console/keyboard.h"

namespace con::window {

// The modifiers that matter for PC keys. CapsLock and NumLock are not among them: X has
// already applied them to the character or key it reports.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// Modifiers from an X key event's state (ShiftMask, ControlMask, Mod1Mask); the lock and
// NumLock bits are ignored.
Modifiers modifiers_from_x_state(unsigned state);
// Modifiers from glutGetModifiers() bits (shift 1, ctrl 2, alt 4), when the X state is not
// known. freeglut reports CapsLock as Shift there, so this is only the fallback.
Modifiers modifiers_from_glut(int glut_bits);

// freeglut's special-key codes (GLUT_KEY_*), so that this file needs no GL header; the
// window checks them against freeglut's own definitions.
namespace glut {
constexpr int F1 = 0x01, F12 = 0x0C;  // F1..F12 = 1..12
constexpr int Left = 0x64, Up = 0x65, Right = 0x66, Down = 0x67, PageUp = 0x68, PageDown = 0x69,
              Home = 0x6A, End = 0x6B, Insert = 0x6C, NumLock = 0x6D, Begin = 0x6E, Delete = 0x6F,
              ShiftL = 0x70, ShiftR = 0x71, CtrlL = 0x72, CtrlR = 0x73, AltL = 0x74, AltR = 0x75,
              SuperL = 0x76, SuperR = 0x77;
}  // namespace glut

// What one key press gives: a key for the queue (empty: nothing), or the full-screen
// toggle (Alt+Enter), which never reaches the program.
struct KeyAction {
    KeyString key;
    bool toggle_fullscreen = false;
};

// A key of the keyboard callback. `ch` is the byte freeglut hands over: the character X
// made of the key (Latin-1), 127 for Delete, 8 / 9 / 13 / 27 for Backspace, Tab, Enter and
// Esc. With Ctrl held it may be the plain character or X's control character; both work.
KeyAction translate_char(unsigned char ch, Modifiers m);
// A key of the special callback (glut:: codes above).
KeyAction translate_special(int glut_key, Modifiers m);

}  // namespace con::window
