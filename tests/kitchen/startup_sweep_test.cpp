// At its start the kitchen removes its own stale temporaries from its folder and from its
// data folder, and nothing else.
#include <gtest/gtest.h>

#include "support/fixtures_kitchen.h"
#include "support/startup_sweep.h"

namespace {

TEST(StartUpSweep, KitchenSweepsItsFolderAndItsDataFolder) {
    // The banner; the settings are read and the welcome screen waits.
    testing_support::check_start_up_sweep("kitchen", "x", true, [](const std::string& work) {
        testing_support::write_kitchen_settings(work,
                                                testing_support::kitchen_settings("F:\\", "MAIN"));
    });
}

}  // namespace
