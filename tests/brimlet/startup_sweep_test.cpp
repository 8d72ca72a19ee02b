// At its start the pole display removes its own stale temporaries from its folder and from
// the register's folder it follows, and nothing else.
#include <gtest/gtest.h>

#include "support/fixtures_brimlet.h"
#include "support/startup_sweep.h"

namespace {

TEST(StartUpSweep, BrimletSweepsItsFolderAndTheRegistersFolder) {
    // The banner; the settings are read and the welcome screen waits.
    testing_support::check_start_up_sweep("brimlet", "x", true, [](const std::string& work) {
        testing_support::write_path_dat(work + "/PATH.DAT", testing_support::path_dat("F:\\"));
    });
}

}  // namespace
