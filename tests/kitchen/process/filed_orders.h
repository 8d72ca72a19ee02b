// What the process tests read back: the orders filed in a station's store and those still
// waiting in a transfer file, by number, and whether numbers come in append order.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kitchen/order_store.h"
#include "kitchen/transfer_file.h"
#include "support/fixtures.h"

namespace kitchen_process {

// The transaction numbers filed in a station's store, slot by slot.
inline std::vector<long> FiledOrders(const std::string& store_path) {
    std::vector<long> out;
    const std::string store = testing_support::read_file(store_path);
    for (int s = 1; s <= 160; ++s) {
        const size_t header = size_t(kitchen::SlotHeaderRecord(s) - 1) * 40;
        if (header + 40 > store.size() || store[header] == '0') continue;
        const size_t line = size_t(kitchen::SlotTextRecord(s, 1) - 1) * 40;
        const std::string text = store.substr(line, 35);
        if (text.rfind("TRANS ", 0) == 0) out.push_back(std::stol(text.substr(6, 5)));
    }
    return out;
}

// The order numbers of the transfer file at `path` (none when it is gone).
inline std::vector<long> OrdersLeftIn(const std::string& path) {
    std::vector<long> out;
    if (!std::filesystem::exists(path)) return out;
    const std::string bytes = testing_support::read_file(path);
    const auto parse = kitchen::ParseTransferRecords(bytes, {1, 5}, "00:00:00", true, true);
    for (const auto& order : parse.orders) out.push_back(std::stol(order.lines[1].substr(6, 5)));
    return out;
}

inline bool Increasing(const std::vector<long>& v) {
    return std::adjacent_find(v.begin(), v.end(), std::greater_equal<long>()) == v.end();
}

}  // namespace kitchen_process
