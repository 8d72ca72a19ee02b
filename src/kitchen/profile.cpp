// The kitchen's Profile and its key-wait hooks.
#include "kitchen/profile.h"

#include "common/profile.h"
#include "common/shared.h"
#include "kitchen/order_import.h"
#include "kitchen/setup_printing.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

bool RefreshPending() { return state().RefreshFlag != 0; }

// One pass of a key wait: true ends the wait with KeyCode 0.
bool WaitPass(bool key_taken) {
    if (state().ImportEnabled == 1) {
        ImportOrders();
        if (common::shared().ErrorFlag == 9) return true;
    }
    return RefreshPending() && !key_taken;
}

// The one place that installs the kitchen's hooks into the key reader.
void InstallWaitHooks(common::KeyReaderOptions& keys) {
    keys.before_wait = RefreshPending;
    keys.idle = WaitPass;
}

}  // namespace

void SetUpProfile() {
    common::Profile& p = common::profile();
    p = {};
    p.keys.space_as_32 = true;
    p.keys.idle_interval = 0.25;
    p.sound.kind = common::ErrorSoundKind::Beep;
    ConfigureSetupForms(p);
}

void ImportIfEnabled() {
    if (state().ImportEnabled == 1) ImportOrders();
}

KitchenWaitHooks::KitchenWaitHooks() {
    common::KeyReaderOptions& keys = common::profile().keys;
    saved_before_wait_ = keys.before_wait;
    saved_idle_ = keys.idle;
    InstallWaitHooks(keys);
}

KitchenWaitHooks::~KitchenWaitHooks() {
    common::KeyReaderOptions& keys = common::profile().keys;
    keys.before_wait = saved_before_wait_;
    keys.idle = saved_idle_;
}

}  // namespace kitchen
