/*
 * Resets the console and lookup's state before each input, and builds LOOKUP.DAT bytes that name
 * the same folder and store that reset_lookup puts into the shared state.
 */
#include "support/lookup_setup.h"

#include "common/shared.h"
#include "console/state_registry.h"
#include "lookup/profile.h"
#include "lookup/state.h"
#include "lookup/texts.h"
#include "support/fixtures_lookup.h"
#include "support/fuzz_console.h"

namespace fuzz {

void reset_lookup() {
    reset_console();
    con::reset_program_state();
    common::profile() = lookup::LookupProfile();
    common::stock_options() = lookup::LookupStockOptions();
    lookup::LoadLookupTexts();
    lookup::state() = {};
    common::Shared& sh = common::shared();
    sh.ColorMode = 1;
    sh.MonoForeground = 7;
    // These are the same folder and store that lookup_settings_for_fuzz writes into its LOOKUP.DAT
    // bytes, so the settings file and the shared state agree.
    sh.DataPath = kLookupDataPath;
    sh.DataFileName = kLookupStore;
}

std::string lookup_settings_for_fuzz(int mode) {
    return testing_support::lookup_settings_bytes({kLookupDataPath, kLookupStore, mode});
}

}  // namespace fuzz
