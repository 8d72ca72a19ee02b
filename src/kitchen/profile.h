// The kitchen's forms of the shared routines, and the key-wait hooks of its screens.
#pragma once

#include <functional>

namespace kitchen {

// Sets common::profile() to the kitchen's forms: the key reader reports the space bar as
// 32 and makes a pass every 0.25 s while it has idle work; the error sound is one beep;
// then ConfigureSetupForms.
void SetUpProfile();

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
    ~KitchenWaitHooks();
    KitchenWaitHooks(const KitchenWaitHooks&) = delete;
    KitchenWaitHooks& operator=(const KitchenWaitHooks&) = delete;

private:
    std::function<bool()> saved_before_wait_;
    std::function<bool(bool)> saved_idle_;
};

}  // namespace kitchen
