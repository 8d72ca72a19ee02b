// At its start the pole display removes its own stale temporaries from its folder and from
// the register's folder it follows, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"
#include "support/fixtures_brimlet.h"
#include "support/startup_sweep.h"

namespace {

TEST(StartUpSweep, BrimletSweepsItsFolderAndTheRegistersFolder) {
    testing_support::TempFolder dir;
    const std::string work = dir / "work", data = dir / "data";
    std::filesystem::create_directory(work);
    std::filesystem::create_directory(data);
    testing_support::write_path_dat(work + "/PATH.DAT", testing_support::path_dat("F:\\"));
    testing_support::lay_out_temporaries(work, "brimlet");
    testing_support::lay_out_temporaries(data, "brimlet");
    // The banner; the settings are read and the welcome screen waits.
    EXPECT_EQ(testing_support::start_installed("brimlet", work, "x", {"CONSOLE_DRIVES=F=" + data}),
              3);
    testing_support::expect_own_stale_temporary_removed(work, "brimlet");
    testing_support::expect_own_stale_temporary_removed(data, "brimlet");
}

}  // namespace
