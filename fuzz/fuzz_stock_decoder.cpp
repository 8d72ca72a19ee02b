// The stock table and index decoders (STORE.TBL and STORE.IDX as bytes): the slots of the
// header, the index text, every field of the table's records and the search for each
// record's own stock number, decoded from any bytes, keep to the readers' rules.
//
// Input: the table and the index as the stock table's flow target takes them
// (fuzz::SplitStockInput).
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/stocktable.h"
#include "support/fuzz_console.h"
#include "support/receive_setup.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

constexpr int kRecordsLooked = 40;
constexpr int kSlotsPastTheIndex = 64;

// Every field of the record in its place and width, as its bound fields read.
void check_fields(const common::StockRecordView& record) {
    for (int k = 0; k < common::kStockFieldCount; ++k) {
        const std::string text = record.text(k);
        require(text.size() == size_t(common::StockFieldPlace(k).width));
        require(record.byte_code(k) == static_cast<unsigned char>(text[0]));
        record.integer(k);
        record.value(k);
    }
    require(common::StockRecordView{record.Bytes, 13}.text(13).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto input = fuzz::SplitStockInput(fuzz::bytes_of(data, size));
    if (!input) return 0;
    const std::string_view table = input->table;
    const std::string_view index_file = input->index;

    const int table_slots = common::StockSlotsOf(table.substr(0, common::kStockRecordLength));
    require(table_slots >= -10000 && table_slots <= 245000);
    // Slots past the index file's end only add zero bytes: a few of them show their rule, so
    // that one input takes a fraction of a millisecond.
    const int slots = std::min(table_slots, int(index_file.size()) + kSlotsPastTheIndex);
    for (const char fill : {' ', '\0'}) {
        const std::string index = common::DecodeIndexFile(index_file, slots, fill);
        const long total = long(slots) + common::kIndexFillBytes;
        require(long(index.size()) == std::max(total, 0L));
        if (slots > 0) {
            const size_t read = std::min(index_file.size(), size_t(slots));
            require(index.compare(0, read, index_file.substr(0, read)) == 0);
        }
        for (size_t i = std::max(slots, 0); i < index.size(); ++i) require(index[i] == fill);
    }

    // The searches read the index as receive holds it.
    const std::string index = common::DecodeIndexFile(index_file, slots, ' ');
    // The slots whose records lie in the table, whole or in part (past its end every field
    // is zero bytes).
    const int last_slot =
        int((table.size() + common::kStockRecordLength - 1) / common::kStockRecordLength) - 1;
    for (int slot = 1; slot <= std::min(last_slot, kRecordsLooked); ++slot) {
        const common::StockRecordView record = common::StockSlotRecord(table, slot);
        check_fields(record);
        const double number = record.value(8);
        const int found = common::FindStockSlot(table, index, number);
        if (found == 0) continue;
        require(number > 0 && size_t(found) <= index.size());
        require(common::StockSlotRecord(table, found).value(8) == number);
        require(static_cast<unsigned char>(index[size_t(found) - 1]) == common::StockHash(number));
        // The first slot of the number wins: a later find means this slot's byte differs.
        if (found > slot && size_t(slot) <= index.size())
            require(static_cast<unsigned char>(index[size_t(slot) - 1]) !=
                    common::StockHash(number));
    }
    return 0;
}
