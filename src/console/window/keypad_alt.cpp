/*
 * Builds one byte from keypad digits typed while Alt is held. Each key press goes through
 * keypad_digit into an AltKeypadComposer, which keeps a running value; Alt's release hands over
 * that byte. The window uses a single function-static composer through alt_keypad_press and
 * alt_keypad_release, and it keeps no lock.
 */
#include "console/window/keypad_alt.h"

namespace con::window {

namespace {

// X keysyms of the keypad (X11/keysymdef.h), so that this file needs no X header.
constexpr unsigned long kKeypad0 = 0xffb0, kKeypad9 = 0xffb9;
struct CursorDigit {
    unsigned long keysym;
    int digit;
};
// With NumLock off the keypad reports cursor keysyms; this table maps each one back to the digit
// printed on its key.
constexpr CursorDigit kNumLockOff[] = {
    {0xff9e, 0},  // KP_Insert
    {0xff9c, 1},  // KP_End
    {0xff99, 2},  // KP_Down
    {0xff9b, 3},  // KP_Next
    {0xff96, 4},  // KP_Left
    {0xff9d, 5},  // KP_Begin
    {0xff98, 6},  // KP_Right
    {0xff95, 7},  // KP_Home
    {0xff97, 8},  // KP_Up
    {0xff9a, 9},  // KP_Prior
};
constexpr unsigned kAltMask = 1u << 3;  // Mod1Mask

// Constructed on first use and shared by every call; it has no locking, so it is used only from
// the window thread.
AltKeypadComposer& composer() {
    static AltKeypadComposer c;
    return c;
}

}  // namespace

int keypad_digit(unsigned long keysym) {
    // KP_0..KP_9 are consecutive keysyms, so the digit is the offset; 0xffb7 gives 7.
    if (keysym >= kKeypad0 && keysym <= kKeypad9) return static_cast<int>(keysym - kKeypad0);
    for (const CursorDigit& k : kNumLockOff)
        if (k.keysym == keysym) return k.digit;
    return -1;
}

bool AltKeypadComposer::press(unsigned long keysym, bool alt_held) {
    const int digit = keypad_digit(keysym);
    // A key that is not a keypad digit, or one pressed without Alt, drops any number begun and is
    // not taken.
    if (!alt_held || digit < 0) {
        composing_ = false;
        value_ = 0;
        return false;
    }
    composing_ = true;
    // Reducing at each step keeps the value in 0..255 and equals the full number modulo 256.
    // Typing 3, 0, 0 gives 3, then 30, then 300 % 256 = 44.
    value_ = (value_ * 10 + digit) % 256;
    return true;
}

KeyString AltKeypadComposer::release() {
    // A value of 0 (typed as 0, or 256) queues nothing, the same as typing no digit.
    const bool any = composing_ && value_ != 0;
    const int value = value_;
    composing_ = false;
    value_ = 0;
    return any ? KeyString(1, static_cast<char>(value)) : KeyString{};
}

bool alt_keypad_press(const XKeyInfo& key) {
    // An event without valid key data is not taken and leaves the composer as it is.
    if (!key.valid) return false;
    return composer().press(key.keysym, (key.state & kAltMask) != 0);
}

KeyString alt_keypad_release() { return composer().release(); }

}  // namespace con::window
