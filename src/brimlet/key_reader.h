// brimlet's own key reader.
#pragma once

#include "console/keyboard.h"

namespace brimlet {

// The code GetKey leaves for one key: "." 46, "#" 35, a first byte below 33 as its code
// (control keys, the blank), an extended key as its scan code (F11 133, Alt+1 120, F2 60),
// the digits "1"-"9" as 1-9, every other key 0 (letters, "0", "+", "-", bytes above 127).
// These are the common::keycode codes, except F11: compare it with con::pc::F11.
int PoleKeyCode(const con::KeyString& key);

// Waits for one key (asleep on the key queue, nothing else runs meanwhile) and leaves its
// code in common::shared().KeyCode.
void GetKey();

}  // namespace brimlet
