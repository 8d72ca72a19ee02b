// At its start the price-check station removes its own stale temporaries from its folder
// and from its data folder, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"
#include "support/fixtures_lookup.h"
#include "support/startup_sweep.h"

namespace {

TEST(StartUpSweep, LookupSweepsItsFolderAndItsDataFolder) {
    testing_support::TempFolder dir;
    const std::string work = dir / "work", data = dir / "data";
    std::filesystem::create_directory(work);
    std::filesystem::create_directory(data);
    testing_support::LookupSettingsSpec settings;
    settings.path = "F:\\";
    settings.file_name = "MAIN";
    testing_support::write_file(work + "/LOOKUP.DAT",
                                testing_support::lookup_settings_bytes(settings));
    testing_support::lay_out_temporaries(work, "lookup");
    testing_support::lay_out_temporaries(data, "lookup");
    // Banner and welcome; the settings are read and the menu waits.
    EXPECT_EQ(
        testing_support::start_installed("lookup", work, "x{ENTER}", {"CONSOLE_DRIVES=F=" + data}),
        3);
    testing_support::expect_own_stale_temporary_removed(work, "lookup");
    testing_support::expect_own_stale_temporary_removed(data, "lookup");
}

}  // namespace
