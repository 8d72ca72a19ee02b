// Kitchen transfer files as the register program writes them: 80-byte records, record 1
// not read by the kitchen, then per order a header, its items and an end mark. The one
// writer of transfer records for tests, tools and benchmarks.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

inline constexpr size_t kTransferRecordBytes = 80;

struct TransferItem {
    std::string code = "00000000000001";  // bytes 1-14 as stored; byte 6 zero drops the item
    std::string description;              // bytes 15-40, space padded
    std::string quantity = "1000";        // bytes 41-53 as stored, space padded
    int kitchen_code = 1;                 // byte 80
};

struct TransferOrder {
    std::string trans;     // bytes 1-5
    std::string customer;  // bytes 6-30
    std::string park;      // bytes 31-34
    std::vector<TransferItem> items;
    bool end_mark = true;  // an end-of-order record ("*****") after the items
};

// A quantity in thousandths as the register writes it: right-aligned in 13 characters.
std::string transfer_quantity(long long thousandths);
// An item of `kitchen_code` with a description and a quantity in thousandths.
TransferItem transfer_item(const std::string& description, long long thousandths,
                           int kitchen_code = 1);

std::string transfer_record_1();
std::string transfer_header_record(const TransferOrder& order);
std::string transfer_item_record(const TransferItem& item);
std::string transfer_end_record();
// The records of one order: header, items, the end mark when asked for.
std::vector<std::string> transfer_records(const TransferOrder& order);
// Record 1, then every order's records.
std::string transfer_file_bytes(const std::vector<TransferOrder>& orders,
                                const std::string& record1 = transfer_record_1());
// Appends the orders' records to the file at host path `path`; a missing file is started
// with record 1. (The register's lock is the caller's business.)
void append_transfer_orders(const std::string& path, const std::vector<TransferOrder>& orders);

}  // namespace testing_support
