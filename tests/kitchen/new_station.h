// A new kitchen station's folder for runs of the built program: its settings and the store
// file in its data folder DATA, no order store yet; and the keys of a start and its end.
#pragma once

#include <string>

#include "support/fixtures.h"
#include "support/fixtures_kitchen.h"

namespace kitchen_test {

// The keys of a start up to the order screen and of the end through the quit menu.
inline constexpr char kStartAndQuit[] =
    "{UNTIL \"Press any key.\" 10}x{UNTIL \"[ENTER] to start.\" 10}{ENTER}"
    "{UNTIL \"[  1]\" 10}{ESC}{UNTIL \"Restart program.\" 10}1x";

inline constexpr char kClock[] = "CONSOLE_CLOCK=12-15-2026 09:05:00";

// A new station's files in `station` (its DATA folder made): its settings and the store
// file SHOP; no order store.
inline void WriteStationFiles(const std::string& station) {
    testing_support::write_kitchen_settings(station,
                                            testing_support::kitchen_settings("DATA\\", "SHOP", 1));
    testing_support::StoreFileImage store;
    store.kitchen1_first = 1;
    store.kitchen1_last = 5;
    testing_support::write_store_file(station + "/DATA/SHOP.POS", store);
}

}  // namespace kitchen_test
