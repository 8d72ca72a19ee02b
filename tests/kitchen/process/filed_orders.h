// What the process tests read back: the orders filed in a station's store and those still
// waiting in a transfer file, by number (with their item lines), whether numbers come in
// append order, whether each order stands exactly once across them, and the orders the
// register tool writes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "kitchen/order_store.h"
#include "kitchen/transfer_file.h"
#include "support/fixtures.h"
#include "support/process.h"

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

// The item lines of each order, by number.
using OrderItems = std::map<long, std::vector<std::string>>;

inline std::string Trimmed(std::string text) {
    text.erase(text.find_last_not_of(std::string(" \0", 2)) + 1);
    return text;
}

// The item lines kitchen 1 files of each order of the transfer file bytes `bytes`.
inline OrderItems ItemsOf(const std::string& bytes) {
    OrderItems out;
    const auto parse = kitchen::ParseTransferRecords(bytes, {1, 5}, "00:00:00", true, true);
    for (const auto& order : parse.orders) {
        std::vector<std::string>& items = out[std::stol(order.lines[1].substr(6, 5))];
        for (size_t k = 4; k < order.lines.size(); ++k) items.push_back(Trimmed(order.lines[k]));
    }
    return out;
}

#ifdef REGISTER_ORDERS_TOOL
// The orders register_orders writes with `args` (one write each, into a folder of their own).
inline OrderItems OrdersOfTheRegister(const std::vector<std::string>& args) {
    testing_support::TempFolder scratch;
    std::vector<std::string> all = {scratch.path(), "SHOP"};
    all.insert(all.end(), args.begin(), args.end());
    testing_support::Process tool(REGISTER_ORDERS_TOOL, all, scratch.path());
    EXPECT_EQ(tool.end_status(30), 0);
    return ItemsOf(testing_support::read_file(scratch / "SHOP.KIT"));
}
#endif

// The item lines filed in a station's store, by order number (an order filed twice has its
// lines twice).
inline OrderItems FiledItems(const std::string& store_path) {
    OrderItems out;
    const std::string store = testing_support::read_file(store_path);
    const auto text = [&](long record) {
        const size_t at = size_t(record - 1) * kitchen::kStoreRecordBytes;
        return at + kitchen::kTextWidth <= store.size()
                   ? Trimmed(store.substr(at, kitchen::kTextWidth))
                   : std::string();
    };
    for (int s = 1; s <= kitchen::kSlots; ++s) {
        const size_t header = size_t(kitchen::SlotHeaderRecord(s) - 1) * 40;
        if (header >= store.size() || store[header] == '0') continue;
        const std::string heading = text(kitchen::SlotTextRecord(s, 1));
        if (heading.rfind("TRANS ", 0) != 0) continue;
        std::vector<std::string>& items = out[std::strtol(heading.c_str() + 6, nullptr, 10)];
        for (int n = 1; n <= kitchen::kOrderLines; ++n) {
            const std::string line = text(kitchen::OrderLineRecord(s, n));
            if (line.empty()) break;
            items.push_back(line);
        }
    }
    return out;
}

// Whether every order of `expected` stands whole (all its item lines, under its own heading)
// in one of `found` (stores' and transfer file's item lines).
inline ::testing::AssertionResult EachOrderWhole(const OrderItems& expected,
                                                 const std::vector<OrderItems>& found) {
    for (const auto& [number, items] : expected) {
        const std::vector<std::string>* where = nullptr;
        for (const auto& place : found)
            if (const auto it = place.find(number); it != place.end()) where = &it->second;
        if (!where) return ::testing::AssertionFailure() << "order " << number << " nowhere";
        if (*where != items)
            return ::testing::AssertionFailure()
                   << "order " << number << ": " << where->size() << " lines, not " << items.size()
                   << (where->empty() ? "" : ", first: " + where->front());
    }
    return ::testing::AssertionSuccess();
}

// The numbers `first` to `last`.
inline std::vector<long> Numbers(long first, long last) {
    std::vector<long> out(size_t(last - first + 1));
    std::iota(out.begin(), out.end(), first);
    return out;
}

inline bool Increasing(const std::vector<long>& v) {
    return std::adjacent_find(v.begin(), v.end(), std::greater_equal<long>()) == v.end();
}

}  // namespace kitchen_process
