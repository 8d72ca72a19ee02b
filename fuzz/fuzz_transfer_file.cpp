// The kitchen transfer file the registers append to: the reader of its orders, whole and as
// a file that grows while it is read. The first input byte says where the file is cut for
// the growing read; the rest is the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kitchen/order_store.h"
#include "kitchen/transfer_file.h"
#include "support/fuzz_console.h"

namespace {

using kitchen::TransferOrderLines;
using kitchen::TransferParse;

constexpr std::string_view kTime = "10:00:00";
constexpr size_t kRecord = size_t(kitchen::kTransferRecordBytes);

void require(bool holds) {
    if (!holds) __builtin_trap();
}

// What the order store and the printer can take: three heading lines and at most 200 items
// of at most 35 characters, records inside the bytes read.
void check(const TransferParse& parse, size_t size) {
    const long records = long((size + kRecord - 1) / kRecord);
    require(parse.records_used >= 0 && parse.records_used <= records);
    long after = 0;
    for (const TransferOrderLines& order : parse.orders) {
        require(order.items >= 1 && order.items <= kitchen::kMaxOrderItems);
        require(order.lines.size() == size_t(order.items) + 4);
        for (size_t k = 1; k < order.lines.size(); ++k)
            require(order.lines[k].size() <= size_t(kitchen::kTextWidth));
        require(order.first_record >= after && order.end_record > order.first_record);
        require(order.end_record <= records + 2);  // reads past the end count as records
        after = order.end_record;
    }
}

std::vector<std::vector<std::string>> lines_of(const TransferParse& parse) {
    std::vector<std::vector<std::string>> out;
    for (const auto& order : parse.orders) out.push_back(order.lines);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start_console(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view file = fuzz::bytes_of(data + 1, size - 1);
    for (const common::CodeRange range : {common::CodeRange{1, 5}, common::CodeRange{0, 255}}) {
        const TransferParse whole = kitchen::ParseTransferRecords(file, range, kTime, true, true);
        check(whole, file.size());

        // Read as it grows: the orders closed in the first part, then the rest once whole,
        // give the same orders as the whole file.
        const size_t cut = std::min(file.size(), size_t(data[0]) * 7);
        const TransferParse first =
            kitchen::ParseTransferRecords(file.substr(0, cut), range, kTime, true, false);
        check(first, cut);
        const size_t used = std::min(file.size(), size_t(first.records_used) * kRecord);
        const TransferParse rest = kitchen::ParseTransferRecords(file.substr(used), range, kTime,
                                                                 first.records_used == 0, true);
        auto grown = lines_of(first);
        for (auto& order : lines_of(rest)) grown.push_back(std::move(order));
        require(grown == lines_of(whole));
    }
    return 0;
}
