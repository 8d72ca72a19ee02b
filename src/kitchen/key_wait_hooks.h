// The order import inside the key waits: the kitchen's key-wait hooks, and the import that
// the shared routines' idle work runs (the calculator's help, the saver).
#pragma once

#include "common/keyhooks.h"

namespace kitchen {

// ImportOrdersBesideKeys() while ImportEnabled is 1.
void ImportIfEnabled();
// A take under way in turns gets its turn (none starts; the caller's handler and ErrorFlag
// kept); whether it is still under way. The calculator's wait between its keys.
bool TakeGoesOn();

// The kitchen's key-wait hooks, installed for the object's lifetime:
//   before the wait: RefreshFlag set -> the wait returns 0 at once, the queue untouched;
//   on each pass: while ImportEnabled is 1 one import pass (or a turn of the one under way,
//   ImportOrdersBesideKeys), and ErrorFlag kQuitRequested
//   after it ends the wait (KeyCode 0, the key dropped); RefreshFlag set in a pass that
//   took no key ends the wait with KeyCode 0; inside a print (PrintingScope) no pass starts
//   (only a turn of the one under way) and RefreshFlag ends no wait. The quit request
//   still ends one, but a printer dialog never waits under it: its check sets ErrorFlag to
//   0 first.
class KitchenWaitHooks {
public:
    KitchenWaitHooks();

private:
    common::KeyWaitHooks hooks_;
};

}  // namespace kitchen
