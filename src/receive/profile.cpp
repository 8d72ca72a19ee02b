/*
 * Builds receive's options for the shared routines: its fixed texts and menu rule, then the
 * welcome title and introduction chosen from the mode currently in state().
 */
#include "receive/profile.h"

#include "receive/state.h"

namespace receive {

common::Profile ReceiveProfile() {
    common::Profile p;
    p.choice.clamp_sel = false;
    p.opening.banner.author.text = "Written for the store register suite.";
    p.opening.welcome.revised.text = "Revised 7-4-17";
    SetWelcomeMode(p);
    return p;
}

void SetWelcomeMode(common::Profile& profile) {
    const State& st = state();
    common::WelcomeOptions& w = profile.opening.welcome;
    // Any ModeWord other than "Inventory" gets the receiving title.
    w.title = st.ModeWord == "Inventory" ? "Tessmark" : "Quandel";
    w.intro_label = st.InventoryMode == 1 ? "WELCOME_INVENTORY" : "WELCOME_RECEIVING";
}

}  // namespace receive
