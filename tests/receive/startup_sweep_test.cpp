// At its start receive removes its own stale temporaries from its folder and from the
// store's data folder, and nothing else.
#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/startup_sweep.h"

namespace {

TEST(StartUpSweep, ReceiveSweepsItsFolderAndTheStoresDataFolder) {
    testing_support::StoreFileImage store;
    store.data_folder = "F:\\";
    // Banner and welcome; the one store is read, its index is missing, a key is awaited.
    testing_support::check_start_up_sweep(
        "receive", "x{ENTER}", true, [&](const std::string& work) {
            testing_support::write_store_file(work + "/MAIN.POS", store);
        });
}

}  // namespace
