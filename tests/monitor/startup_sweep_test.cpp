// At its start the register monitor removes its own stale temporaries from its folder, and
// nothing else (the registers' folders it reads are not its own).
#include <gtest/gtest.h>

#include "support/startup_sweep.h"

namespace {

TEST(StartUpSweep, MonitorSweepsItsFolder) {
    // The banner; then the welcome screen waits.
    testing_support::check_start_up_sweep("monitor", "x", false);
}

}  // namespace
