/*
 * Maps stock record fields to byte ranges, opens the stock table, and searches it through a
 * one-byte-per-slot hash index. A field read copies a bound field into a fixed stack buffer,
 * zero-padded to the field's width, before parsing it. OpenStockTable sets the field binding and
 * the slot count. FindStockRecord reads candidate records into file 2's buffer; FindStockSlot
 * searches table bytes held in memory. MakeIndexText builds the index text from whatever bytes
 * were read, padded to slots plus 20 fill bytes.
 */
#include "common/stocktable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "common/bytes.h"
#include "common/datafile.h"
#include "common/shared.h"
#include "console/bounded/layer.h"
#include "console/files.h"
#include "console/numtext.h"
#include "console/state_registry.h"

namespace common {

namespace {

// Taken in byte order, the fields fill bytes 1-118 with no gaps; bytes 119 and 120 belong to no
// field.
constexpr std::array<FieldPlace, kStockFieldCount> kPlaces{{
    {1, 24},   // 0 description
    {25, 7},   // 1 regular price
    {33, 1},   // 2 tax rate number
    {34, 4},   // 3
    {38, 4},   // 4
    {32, 1},   // 5 category
    {42, 1},   // 6 vendor
    {43, 4},   // 7 quantity
    {47, 18},  // 8 stock number
    {65, 4},   // 9
    {69, 4},   // 10
    {73, 4},   // 11
    {77, 30},  // 12 vendor stock number
    {107, 4},  // 13 sale price
    {111, 1},  // 14
    {112, 4},  // 15
    {116, 1},  // 16
    {117, 1},  // 17 regular price has three decimals
    {118, 1},  // 18 sale price has three decimals
}};

}  // namespace

FieldPlace StockFieldPlace(int k) {
    if (k < 0 || k >= kStockFieldCount) return {};
    return kPlaces[static_cast<size_t>(k)];
}

StockOptions& stock_options() {
    static StockOptions options;
    return options;
}

StockState& stock() {
    static StockState s;
    return s;
}

namespace {
// Program state: no stock table loaded, the default options.
[[maybe_unused]] const bool kStateRegistered = con::register_state(con::StateGroup::Program, [] {
    stock() = {};
    stock_options() = {};
});
}  // namespace

namespace {

constexpr size_t kWidestField = 30;
// This compile-time check ensures the 30-byte buffer in padded_field holds any field.
static_assert(std::all_of(kPlaces.begin(), kPlaces.end(),
                          [](FieldPlace p) { return size_t(p.width) <= kWidestField; }));

// Field k of the record padded with zero bytes to its width, held in `buffer`; no bytes
// when it is not bound. The typed reads take it without a copy on the heap.
std::string_view padded_field(const StockRecordView& record, int k,
                              std::array<char, kWidestField>& buffer) {
    // An unbound field reads as empty: field 13 with Bound 13, for example.
    if (k < 0 || k >= record.Bound || k >= kStockFieldCount) return {};
    const FieldPlace place = StockFieldPlace(k);
    // Any bytes the part lacks up to the width are zero-filled, so a short record reads as zeros.
    const std::string_view part = FieldAt(record.Bytes, place.first, place.width);
    const auto end = std::copy(part.begin(), part.end(), buffer.begin());
    std::fill(end, buffer.begin() + place.width, '\0');
    return {buffer.data(), static_cast<size_t>(place.width)};
}

}  // namespace

std::string StockRecordView::text(int k) const {
    std::array<char, kWidestField> buffer;
    return std::string(padded_field(*this, k, buffer));
}

double StockRecordView::value(int k) const {
    std::array<char, kWidestField> buffer;
    return con::number_value(padded_field(*this, k, buffer));
}

int StockRecordView::byte_code(int k) const {
    std::array<char, kWidestField> buffer;
    return ByteAt(padded_field(*this, k, buffer), 1);
}

int32_t StockRecordView::integer(int k) const {
    std::array<char, kWidestField> buffer;
    return Int32At(padded_field(*this, k, buffer), 1);
}

StockRecordView StockFieldsView::record() const {
    // A closed file gives a view with no bytes, so each bound field reads as zero bytes.
    if (!con::file_is_open(kStockFile)) return {{}, Bound};
    return {con::record_buffer(kStockFile), Bound};
}

// For example, size code 12 gives 2000 slots and code 0 gives -10000.
int SlotsFromSizeCode(int size_code) { return size_code * 1000 - 10000; }

int StockSlotsOf(std::string_view header) { return SlotsFromSizeCode(ByteAt(header, 9)); }

void BindStockFields() { stock().StockFields.Bound = stock_options().BoundFields; }

bool OpenStockTable() {
    Shared& s = shared();
    arm_disk_error_handler();
    con::file_close(kStockFile);
    bool open;
    if (s.DataPath.empty())
        open = con::file_open_bounded(kStockFile, s.DataDrive + s.DataFileName + ".TBL",
                                      con::OpenMode::Random, kStockRecordLength,
                                      con::Access::ReadWrite, con::Create::NoCreate);
    else
        open = OpenDataFile(kStockFile, kStockRecordLength, 1, ".TBL", s.DataFileName,
                            con::Create::NoCreate);
    // Binding happens even when the open failed, so the fields follow the program's set either
    // way.
    BindStockFields();
    const bool header_read = open && con::get_record(kStockFile, 1);
    // Without a header read the size code is 0, giving -10000 slots.
    stock().StockSlots = StockSlotsOf(header_read ? con::record_buffer(kStockFile) : "");
    disarm_handlers();
    return open;
}

int SearchStockIndex(std::string_view index, double stock_number,
                     const std::function<SlotCheck(int slot)>& check) {
    // The negated test also rejects NaN.
    if (!(stock_number > 0)) return 0;
    const char h = static_cast<char>(StockHash(stock_number));
    size_t from = 0;
    while (from < index.size()) {
        const void* hit = std::memchr(index.data() + from, h, index.size() - from);
        if (hit == nullptr) return 0;
        // Slots are 1-based: byte offset 0 is slot 1.
        const size_t slot = static_cast<size_t>(static_cast<const char*>(hit) - index.data()) + 1;
        switch (check(static_cast<int>(slot))) {
            case SlotCheck::Found: return static_cast<int>(slot);
            case SlotCheck::Failed: return 0;
            case SlotCheck::Other: break;
        }
        // The scan resumes just past the hit, since the slot equals the offset plus one.
        from = slot;
    }
    return 0;
}

int FindStockRecord(double stock_number) {
    bool unread = false;
    return FindStockRecord(stock_number, unread);
}

int FindStockRecord(double stock_number, bool& unread) {
    // A failed read goes to the caller's handler; the search stops there.
    return FindStockRecord(stock_number, unread, [](int slot) {
        // Item slot n is record n + 1, because record 1 is the header.
        return con::get_record(kStockFile, static_cast<long>(slot) + 1);
    });
}

int FindStockRecord(double stock_number, bool& unread,
                    const std::function<bool(int slot)>& read_slot) {
    unread = false;
    return SearchStockIndex(stock().StockIndexText, stock_number, [&](int slot) {
        if (!read_slot(slot)) {
            unread = true;
            return SlotCheck::Failed;
        }
        // The slot's read has just refreshed file 2's buffer, so field 8 is this slot's stock
        // number.
        return stock().StockFields.value(8) == stock_number ? SlotCheck::Found : SlotCheck::Other;
    });
}

StockRecordView StockSlotRecord(std::string_view table, int slot) {
    // The offset slot x 120 skips the header: slot 1 starts at byte 120.
    const size_t at = static_cast<size_t>(slot) * kStockRecordLength;
    // A slot below 1, or one starting past the bytes, gives the default view with no bytes.
    if (slot < 1 || at >= table.size()) return {};
    return {table.substr(at, kStockRecordLength)};
}

int FindStockSlot(std::string_view table, std::string_view index_text, double stock_number) {
    // A partial last record still counts as a record, so the count rounds up.
    const long records = static_cast<long>(table.size() / kStockRecordLength) +
                         (table.size() % kStockRecordLength != 0 ? 1 : 0);
    return SearchStockIndex(index_text, stock_number, [&](int slot) {
        // A record past the table's end is zero bytes: stock number 0, never searched.
        if (slot + 1L > records) return SlotCheck::Failed;
        return StockSlotRecord(table, slot).value(8) == stock_number ? SlotCheck::Found
                                                                     : SlotCheck::Other;
    });
}

int StockHash(double stock_number) {
    std::string text = con::number_text(stock_number);
    // Keeps the last 8 characters: for example, "123456789" becomes "23456789".
    if (text.size() > 8) text.erase(0, text.size() - 8);
    // nearbyint uses the current rounding mode, which by default rounds half to even.
    const double whole = std::nearbyint(con::number_value(text));
    double byte = std::fmod(whole, 256.0);
    // An infinite or NaN value makes fmod give NaN, and the hash is 0.
    if (!std::isfinite(byte)) return 0;
    // fmod keeps the sign, so -1 becomes 255.
    if (byte < 0) byte += 256.0;
    return static_cast<int>(byte);
}

void MaskDecimalPoint(std::string& picture) {
    if (stock().PriceFactor == 1) return;
    // With prices in whole units the point becomes a digit place: "##.##" becomes "#####".
    std::replace(picture.begin(), picture.end(), '.', '#');
}

void MakeIndexText(std::string& index_text, int slots, char fill) {
    const long total = static_cast<long>(slots) + kIndexFillBytes;
    if (total < 1) {
        index_text.clear();
        return;
    }
    // Keeps at most `slots` bytes read (none for negative slots), then pads with the fill byte to
    // slots + 20. For example, slots 3 with 5 bytes read keeps 3 and adds 20 fill bytes, 23 in
    // all; slots -5 gives 15 fill bytes.
    index_text.resize(std::min(index_text.size(), static_cast<size_t>(std::max(slots, 0))));
    index_text.resize(static_cast<size_t>(total), fill);
}

std::string DecodeIndexFile(std::string_view file, int slots, char fill) {
    std::string index_text;
    if (slots > 0) {
        index_text = file.substr(0, static_cast<size_t>(slots));
        // A file shorter than `slots` is padded with zero bytes, so those slots hold 0, not the
        // fill byte.
        index_text.resize(static_cast<size_t>(slots), '\0');
    }
    MakeIndexText(index_text, slots, fill);
    return index_text;
}

void ReadIndexText(int file_number, int slots, char fill, std::string& index_text) {
    const long total = static_cast<long>(slots) + kIndexFillBytes;
    index_text.clear();
    if (total < 1) return;
    index_text.reserve(static_cast<size_t>(total));
    // A closed file counts as record length 0, so neither read runs and every slot takes the fill
    // byte.
    const long length = con::file_is_open(file_number) ? con::record_length(file_number) : 0;
    if (slots > 0 && length >= slots) {
        // The whole index in one record, read straight into the text.
        if (!con::read_record(file_number, 1, index_text)) index_text.clear();
    } else if (slots > 0 && length >= 1) {
        std::string record;
        // Shorter records are joined until `slots` bytes have arrived or a read fails;
        // MakeIndexText cuts any extra bytes of the last record.
        for (long r = 1; static_cast<long>(index_text.size()) < slots; ++r) {
            if (!con::read_record(file_number, r, record)) break;
            index_text += record;
        }
    }
    MakeIndexText(index_text, slots, fill);
}

}  // namespace common
