// At its start the price-check station removes its own stale temporaries from its folder
// and from its data folder, and nothing else.
#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/fixtures_lookup.h"
#include "support/startup_sweep.h"

namespace {

TEST(StartUpSweep, LookupSweepsItsFolderAndItsDataFolder) {
    testing_support::LookupSettingsImage settings;
    settings.path = "F:\\";
    settings.file_name = "MAIN";
    // Banner and welcome; the settings are read and the menu waits.
    testing_support::check_start_up_sweep("lookup", "x{ENTER}", true, [&](const std::string& work) {
        testing_support::write_file(work + "/LOOKUP.DAT",
                                    testing_support::lookup_settings_bytes(settings));
    });
}

}  // namespace
