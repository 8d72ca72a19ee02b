// At its start the register monitor removes its own stale temporaries from its folder, and
// nothing else.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"
#include "support/startup_sweep.h"

namespace {

TEST(StartUpSweep, MonitorSweepsItsFolder) {
    testing_support::TempFolder dir;
    const std::string work = dir / "work";
    std::filesystem::create_directory(work);
    testing_support::lay_out_temporaries(work, "monitor");
    // The banner; then the welcome screen waits.
    EXPECT_EQ(testing_support::start_installed("monitor", work, "x"), 3);
    testing_support::expect_own_stale_temporary_removed(work, "monitor");
}

}  // namespace
