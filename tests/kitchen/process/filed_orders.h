// What the process tests read back: the orders still waiting in a transfer file, by number,
// and whether numbers come in append order.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kitchen/transfer_file.h"
#include "support/fixtures.h"

namespace kitchen_process {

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
