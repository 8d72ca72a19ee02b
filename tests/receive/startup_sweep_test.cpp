// At its start receive removes its own stale temporaries from its folder and from the
// store's data folder, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"
#include "support/startup_sweep.h"

namespace {

TEST(StartUpSweep, ReceiveSweepsItsFolderAndTheStoresDataFolder) {
    testing_support::TempFolder dir;
    const std::string work = dir / "work", data = dir / "data";
    std::filesystem::create_directory(work);
    std::filesystem::create_directory(data);
    testing_support::StoreFileSpec store;
    store.data_folder = "F:\\";
    testing_support::write_store_file(work + "/MAIN.POS", store);
    testing_support::lay_out_temporaries(work, "receive");
    testing_support::lay_out_temporaries(data, "receive");
    // Banner and welcome; the one store is read, its index is missing, a key is awaited.
    EXPECT_EQ(
        testing_support::start_installed("receive", work, "x{ENTER}", {"CONSOLE_DRIVES=F=" + data}),
        3);
    testing_support::expect_own_stale_temporary_removed(work, "receive");
    testing_support::expect_own_stale_temporary_removed(data, "receive");
}

}  // namespace
