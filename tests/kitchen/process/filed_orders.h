// What the process tests read back: the orders filed in a station's store and those still
// waiting in a transfer file, by number, whether numbers come in append order, and whether
// each order stands exactly once across them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kitchen/order_store.h"
#include "kitchen/transfer_file.h"
#include "support/fixtures.h"

namespace kitchen_process {

// The transaction numbers filed in a station's store, slot by slot: 0 for a slot in use
// whose first heading line names no transaction (a half-written order).
inline std::vector<long> FiledOrders(const std::string& store_path) {
    std::vector<long> out;
    const std::string store = testing_support::read_file(store_path);
    for (int s = 1; s <= kitchen::kSlots; ++s) {
        const size_t header = size_t(kitchen::SlotHeaderRecord(s) - 1) * 40;
        const size_t line = size_t(kitchen::SlotTextRecord(s, 1) - 1) * 40;
        if (line + 40 > store.size() || store[header] == '0') continue;
        const std::string text = store.substr(line, 35);
        const std::string digits = text.substr(6, 5);
        const bool named = text.rfind("TRANS ", 0) == 0 && digits.find_first_of("0123456789") == 0;
        out.push_back(named ? std::strtol(digits.c_str(), nullptr, 10) : 0);
    }
    return out;
}

// Whether orders 1 to `count` each stand exactly once in `places` (the stations' stores and
// the transfer file), and nothing else does.
inline ::testing::AssertionResult EachOrderOnce(const std::vector<std::vector<long>>& places,
                                                long count) {
    std::map<long, int> times;
    std::string sizes;
    for (const auto& place : places) {
        sizes += (sizes.empty() ? "" : " + ") + std::to_string(place.size());
        for (long n : place) ++times[n];
    }
    for (const auto& [n, seen] : times) {
        if (n < 1 || n > count)
            return ::testing::AssertionFailure() << "order " << n << " (" << sizes << ")";
        if (seen != 1)
            return ::testing::AssertionFailure()
                   << "order " << n << " " << seen << " times (" << sizes << ")";
    }
    if (long(times.size()) != count)
        return ::testing::AssertionFailure()
               << count - long(times.size()) << " orders lost (" << sizes << ")";
    return ::testing::AssertionSuccess();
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
