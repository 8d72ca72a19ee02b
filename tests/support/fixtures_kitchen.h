// The kitchen's settings file KITCHEN.DAT with every byte under the test's control.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace testing_support {

struct KitchenSettingsImage {
    std::string data_path_field;    // record 1, as stored (space padded to 80 bytes)
    std::array<int, 21> options{};  // [k]: record 2 byte k (slot k), k = 1-20; [0] unused
    std::string bytes_21_25 = "     ";
    std::string data_file_name;  // bytes 26-33, space padded
    std::string printer_port;    // bytes 34-58
    std::string spare_field;     // bytes 59-78
    std::string bytes_79_80 = "  ";
    int records = 2;                         // 0: an empty file; 1: record 1 only; 2: both
    long short_length = -1;                  // 0 or more: the file cut to this many bytes
    std::vector<std::string> extra_records;  // records 3 on, space padded to 80 bytes
};

// A spec for a data folder, a store name and kitchen 1 or 2, in colour.
KitchenSettingsImage kitchen_settings(const std::string& data_path, const std::string& store,
                                      int kitchen = 1);
std::string kitchen_settings_bytes(const KitchenSettingsImage& spec);
// Writes folder/KITCHEN.DAT (host path of the folder).
void write_kitchen_settings(const std::string& folder, const KitchenSettingsImage& spec);

}  // namespace testing_support
