/*
 * Writes kitchen transfer records as fixed 80-byte, blank-filled lines. Each record kind has its
 * own builder. transfer_records joins one order's records and transfer_file_bytes joins a whole
 * file's. append_transfer_orders adds orders to a file on disk.
 */
#include "support/fixtures_transfer.h"

#include <fstream>

#include "support/fixtures.h"

namespace testing_support {

namespace {

// first is 1-based: place(r, 6, customer, 25) fills bytes 6-30, with the text cut at 25 characters
// and padded with spaces.
void place(std::string& record, size_t first, const std::string& text, size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, ' ');
    record.replace(first - 1, width, field);
}

std::string blank_record() { return std::string(kTransferRecordBytes, ' '); }

}  // namespace

std::string transfer_quantity(long long thousandths) {
    std::string digits = std::to_string(thousandths);
    // 1500 becomes nine spaces followed by "1500". A value longer than 13 digits is left whole
    // here and cut to 13 characters when it is placed.
    if (digits.size() < 13) digits.insert(0, 13 - digits.size(), ' ');
    return digits;
}

TransferItem transfer_item(const std::string& description, long long thousandths,
                           int kitchen_code) {
    TransferItem item;
    item.description = description;
    item.quantity = transfer_quantity(thousandths);
    item.kitchen_code = kitchen_code;
    return item;
}

std::string transfer_record_1() {
    std::string r = blank_record();
    place(r, 1, "KITCHEN TRANSFER", 16);
    return r;
}

std::string transfer_header_record(const TransferOrder& order) {
    std::string r = blank_record();
    place(r, 1, order.trans, 5);
    place(r, 6, order.customer, 25);
    place(r, 31, order.park, 4);
    return r;
}

std::string transfer_item_record(const TransferItem& item) {
    std::string r = blank_record();
    place(r, 1, item.code, 14);
    place(r, 15, item.description, 26);
    place(r, 41, item.quantity, 13);
    // Byte 80, at index 79, holds the low eight bits of the kitchen code as a raw byte, not as a
    // digit.
    r[79] = static_cast<char>(item.kitchen_code & 0xFF);
    return r;
}

std::string transfer_end_record() {
    std::string r = blank_record();
    place(r, 1, "*****", 5);
    return r;
}

std::vector<std::string> transfer_records(const TransferOrder& order) {
    std::vector<std::string> out{transfer_header_record(order)};
    for (const auto& item : order.items) out.push_back(transfer_item_record(item));
    // Without the end mark, the order's items run straight into whatever record follows.
    if (order.end_mark) out.push_back(transfer_end_record());
    return out;
}

std::string transfer_file_bytes(const std::vector<TransferOrder>& orders,
                                const std::string& record1) {
    // record1 goes in exactly as given and is not padded to 80 bytes.
    std::string bytes = record1;
    for (const auto& order : orders)
        for (const auto& r : transfer_records(order)) bytes += r;
    return bytes;
}

void append_transfer_orders(const std::string& path, const std::vector<TransferOrder>& orders) {
    // The check comes before opening, because opening for append creates a missing file. Only a
    // new file gets record 1.
    const bool fresh = !file_present(path);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (fresh) out << transfer_record_1();
    for (const auto& order : orders)
        for (const auto& r : transfer_records(order)) out << r;
}

}  // namespace testing_support
