// At its start the kitchen removes its own stale temporaries from its folder and from its
// data folder, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"
#include "support/fixtures_kitchen.h"
#include "support/startup_sweep.h"

namespace {

TEST(StartUpSweep, KitchenSweepsItsFolderAndItsDataFolder) {
    testing_support::TempFolder dir;
    const std::string work = dir / "work", data = dir / "data";
    std::filesystem::create_directory(work);
    std::filesystem::create_directory(data);
    testing_support::write_kitchen_settings(work,
                                            testing_support::kitchen_settings("F:\\", "MAIN"));
    testing_support::lay_out_temporaries(work, "kitchen");
    testing_support::lay_out_temporaries(data, "kitchen");
    // The banner; the settings are read and the welcome screen waits.
    EXPECT_EQ(testing_support::start_installed("kitchen", work, "x", {"CONSOLE_DRIVES=F=" + data}),
              3);
    testing_support::expect_own_stale_temporary_removed(work, "kitchen");
    testing_support::expect_own_stale_temporary_removed(data, "kitchen");
}

}  // namespace
