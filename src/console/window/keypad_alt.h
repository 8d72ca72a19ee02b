// Alt and the numeric keypad: while Alt is held, the keypad's digit keys type the decimal
// number of a code-page-437 byte, which is queued when Alt is released (the number modulo
// 256; 0 or no digit: nothing). The keypad keys themselves queue nothing meanwhile. Alt with
// the digits of the main row is not affected (Alt+1 ... Alt+0 stay as they are).
#pragma once

#include "console/keyboard.h"
#include "console/window/x11_keys.h"

namespace con::window {

// The digit of a keypad key's X keysym, with NumLock on (KP_0 ... KP_9) or off (KP_Insert,
// KP_End, KP_Down ... KP_Prior); -1 for every other key.
int keypad_digit(unsigned long keysym);

// The number typed so far. Pure, so that every rule can be checked in a unit test.
class AltKeypadComposer {
public:
    // A key press: true when it was a keypad digit with Alt held, which the composer took.
    // Any other key ends a number begun, which is then dropped.
    bool press(unsigned long keysym, bool alt_held);
    // Alt released: the byte composed, or "" when there is none.
    KeyString release();

private:
    bool composing_ = false;
    int value_ = 0;
};

// The window's composer (window thread only), fed from the X key events.
bool alt_keypad_press(const XKeyInfo& key);
KeyString alt_keypad_release();

}  // namespace con::window
