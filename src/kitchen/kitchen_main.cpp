#include "kitchen/kitchen_main.h"

#include "common/opening.h"
#include "common/shared.h"
#include "console/state_registry.h"
#include "kitchen/kitchen_texts.h"
#include "kitchen/profile.h"

namespace kitchen {

void KitchenMain() {
    con::reset_program_state();
    auto& sh = common::shared();
    sh.MonoForeground = 0;
    sh.ColorMode = 1;
    SetUpProfile();
    LoadKitchenTexts();
    common::GoodbyeExit();
}

void kitchen_main() { KitchenMain(); }

}  // namespace kitchen
