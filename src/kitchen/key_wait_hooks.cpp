#include "kitchen/key_wait_hooks.h"

#include "common/shared.h"
#include "kitchen/order_import.h"
#include "kitchen/pass_turns.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

// Not inside a print: its dialog takes its keys whatever a take filed meanwhile.
bool RefreshPending() { return state().RefreshFlag != 0 && !Printing(); }

// One pass of a key wait: true ends the wait with KeyCode 0.
bool WaitPass(bool key_taken) {
    if (state().ImportEnabled == 1) {
        ImportOrdersBesideKeys();
        if (common::shared().ErrorFlag == kQuitRequested) return true;
    }
    return RefreshPending() && !key_taken;
}

// A take under way in turns goes on at every pass: the wait between them is the shortest.
bool TakeUnderWay() { return state().ImportEnabled == 1 && PassInTurnsUnderWay(); }

}  // namespace

void ImportIfEnabled() {
    if (state().ImportEnabled == 1) ImportOrdersBesideKeys();
}

bool TakeGoesOn() {
    if (!PassInTurnsUnderWay()) return false;
    ResumePassInTurns(true);
    return PassInTurnsUnderWay();
}

KitchenWaitHooks::KitchenWaitHooks() : hooks_(WaitPass, RefreshPending, TakeUnderWay) {}

}  // namespace kitchen
