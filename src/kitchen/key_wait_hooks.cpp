#include "kitchen/key_wait_hooks.h"

#include "common/shared.h"
#include "kitchen/order_import.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

bool RefreshPending() { return state().RefreshFlag != 0; }

// One pass of a key wait: true ends the wait with KeyCode 0.
bool WaitPass(bool key_taken) {
    if (state().ImportEnabled == 1) {
        ImportOrdersBesideKeys();
        if (common::shared().ErrorFlag == kQuitRequested) return true;
    }
    return RefreshPending() && !key_taken;
}

}  // namespace

void ImportIfEnabled() {
    if (state().ImportEnabled == 1) ImportOrdersBesideKeys();
}

KitchenWaitHooks::KitchenWaitHooks() : hooks_(WaitPass, RefreshPending) {}

}  // namespace kitchen
