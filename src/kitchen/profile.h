// The kitchen's forms of the shared routines, and the key-wait hooks of its screens.
#pragma once

#include "common/keyhooks.h"
#include "common/profile.h"

namespace kitchen {

// The kitchen's Profile: only where its routines differ from Profile{}. The key reader
// reports the space bar as 32, makes a pass every 0.25 s while it has idle work and starts
// the saver after SaverMinutes; the calculator is the compact one; the page test, the
// opening screens, the saver, the field editor, the number entry and the choice list are
// in the kitchen's forms; the error sound is one beep.
common::Profile KitchenProfile();

// The setup, then the kitchen record of the store it left (range and transfer file).
void SetupThenRange();

// ImportOrders() while ImportEnabled is 1.
void ImportIfEnabled();

// The kitchen's key-wait hooks, installed for the object's lifetime:
//   before the wait: RefreshFlag set -> the wait returns 0 at once, the queue untouched;
//   on each pass: while ImportEnabled is 1 one import pass, and ErrorFlag 9 after it ends
//   the wait (KeyCode 0, the key dropped); RefreshFlag set in a pass that took no key
//   ends the wait with KeyCode 0.
class KitchenWaitHooks {
public:
    KitchenWaitHooks();

private:
    common::KeyWaitHooks hooks_;
};

}  // namespace kitchen
