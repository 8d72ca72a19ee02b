/*
 * Builds in-memory byte images of the register's files from plain structs and writes them to host
 * paths. fit, put and le32 make fixed-width fields, zero-filled growth and little-endian integers.
 * A stock table is a header record followed by one fixed-length record per slot, placed by each
 * item's slot, and its index holds one hash byte per slot. The store file is addressed as 80-byte
 * records by 1-based record and byte, and the category file is a run of 14-byte records. Each
 * image is built at full size and then cut to the requested record count, so short files can be
 * made.
 */
#include "support/fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "common/stocktable.h"
#include "console/numtext.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// `text` in `width` bytes: cut, or padded with `pad` on the right (or left when `right`).
std::string fit(const std::string& text, size_t width, char pad = ' ', bool right = false) {
    // Longer texts are cut to width; fit("42", 7, ' ', true) gives five spaces and then "42".
    if (text.size() >= width) return text.substr(0, width);
    const std::string padding(width - text.size(), pad);
    return right ? padding + text : text + padding;
}

void put(std::string& bytes, size_t offset, const std::string& field) {
    // Writing past the end grows the string with zero bytes, so fields may be placed in any order
    // and any gaps stay zero.
    if (bytes.size() < offset + field.size()) bytes.resize(offset + field.size(), '\0');
    std::memcpy(bytes.data() + offset, field.data(), field.size());
}

void put_byte(std::string& bytes, size_t offset, int value) {
    // Only the low byte is kept: 300 is stored as 44.
    put(bytes, offset, std::string(1, static_cast<char>(value & 0xFF)));
}

// Little-endian: 1 gives the bytes 01 00 00 00, and a negative value gives its two's-complement
// bytes through the unsigned cast.
std::string le32(int32_t value) {
    std::string b(4, '\0');
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        b[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

void put_field(std::string& record, int k, const std::string& value) {
    // place.first is a 1-based byte position; the value is cut or zero-padded to place.width, so
    // text fields that must be space padded are padded by the caller first.
    const common::FieldPlace place = common::StockFieldPlace(k);
    put(record, static_cast<size_t>(place.first - 1),
        fit(value, static_cast<size_t>(place.width), '\0'));
}

}  // namespace

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "storesuite-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, so pattern then holds the created folder's
    // path.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code form ignores removal failures, so the destructor never throws.
    fs::remove_all(path_, ec);
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream check after the write catches a failed open as well as a failed write.
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file reads as empty, so a screen file not yet written shows no
    // snapshots.
    if (!in) return {};
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool file_present(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// ---- stock table ---------------------------------------------------------------------------

std::string stock_number_text(double stock_number) {
    std::string digits = con::number_text(stock_number);
    // Drops one leading space from number_text before right-aligning the digits in 18 bytes.
    if (!digits.empty() && digits[0] == ' ') digits.erase(0, 1);
    return fit(digits, 18, ' ', true);
}

StockItem stock_item(int slot, double stock_number, const std::string& description, long price) {
    StockItem item;
    item.slot = slot;
    item.description = description;
    // The price in hundredths as decimal digits: 250 gives four spaces and "250".
    item.price_text = fit(std::to_string(price), 7, ' ', true);
    item.stock_number = stock_number_text(stock_number);
    return item;
}

std::string stock_record(const StockItem& item) {
    // The record starts as all zero bytes, so any field not set below stays zero.
    std::string r(static_cast<size_t>(common::kStockRecordLength), '\0');
    put_field(r, 0, fit(item.description, 24));
    put_field(r, 1, item.price_text);
    put_field(r, 5, std::string(1, static_cast<char>(item.category)));
    put_field(r, 2, std::string(1, item.tax));
    put_field(r, 6, std::string(1, static_cast<char>(item.vendor)));
    put_field(r, 7, le32(item.quantity));
    put_field(r, 8, item.stock_number);
    put_field(r, 12, fit(item.vendor_stock, 30));
    put_field(r, 13, le32(item.sale_price));
    put_field(r, 17, std::string(1, static_cast<char>(item.regular_three_decimals)));
    put_field(r, 18, std::string(1, static_cast<char>(item.sale_three_decimals)));
    return r;
}

int table_slots(const StockTableImage& spec) { return common::SlotsFromSizeCode(spec.size_code); }

std::string stock_table_bytes(const StockTableImage& spec) {
    const size_t length = static_cast<size_t>(common::kStockRecordLength);
    // A negative records value means the header plus every slot: a table of N slots gets N + 1
    // records, and a negative slot count gives just the header.
    const long records = spec.records >= 0 ? spec.records : 1L + std::max(table_slots(spec), 0);
    std::string bytes(static_cast<size_t>(records) * length, '\0');
    std::string header(length, '\0');
    header[8] = static_cast<char>(spec.size_code);
    put(bytes, 0, header);
    for (const StockItem& item : spec.items)
        put(bytes, static_cast<size_t>(item.slot) * length, stock_record(item));
    for (const auto& [record, data] : spec.extra_records)
        put(bytes, static_cast<size_t>(record - 1) * length, fit(data, length, '\0'));
    // A short file ends where it was cut, also when items lie beyond it.
    if (spec.records >= 0) bytes.resize(static_cast<size_t>(records) * length);
    return bytes;
}

std::string stock_index_bytes(const StockTableImage& spec) {
    std::string index(static_cast<size_t>(std::max(table_slots(spec), 0)), '\0');
    for (const StockItem& item : spec.items) {
        // Slots outside 1 to the index size are skipped, so an item placed past the table never
        // grows the index.
        if (item.slot < 1 || static_cast<size_t>(item.slot) > index.size()) continue;
        index[static_cast<size_t>(item.slot - 1)] =
            static_cast<char>(common::StockHash(con::number_value(item.stock_number)));
    }
    return index;
}

void write_stock_table(const std::string& folder, const std::string& name,
                       const StockTableImage& spec, bool index) {
    write_file(folder + "/" + name + ".TBL", stock_table_bytes(spec));
    if (index) write_file(folder + "/" + name + ".IDX", stock_index_bytes(spec));
}

// ---- store file ----------------------------------------------------------------------------

std::string store_file_bytes(const StoreFileImage& spec) {
    constexpr size_t kRecord = 80;
    auto at = [](long record, int byte) {
        // 1-based record and byte to an offset: at(2, 57) is 80 + 56 = 136.
        return static_cast<size_t>(record - 1) * kRecord + static_cast<size_t>(byte - 1);
    };
    // Built at the full 384 records and cut at the end, so a short file keeps only its leading
    // bytes.
    std::string b(384 * kRecord, '\0');
    put_byte(b, at(1, 5), spec.seventh_column_flag);
    put_byte(b, at(1, 71), spec.size_code);
    for (int n = 1; n <= 10; ++n)
        put(b, at(2, 4 * n - 3), le32(spec.tax_rates[static_cast<size_t>(n - 1)]));
    put_byte(b, at(2, 57), spec.printer_ready_code);
    put_byte(b, at(2, 61), spec.price_decimal_code);
    put_byte(b, at(3, 20), spec.display_mode);
    // When data_folder_unwritten is set, the folder field keeps zero bytes instead of spaces.
    if (!spec.data_folder_unwritten) put(b, at(8, 1), fit(spec.data_folder, 40));
    put(b, at(8, 41), std::string(1, spec.register_mark));
    put_byte(b, at(9, 68), spec.kitchen2_first);
    put_byte(b, at(9, 69), spec.kitchen2_last);
    put_byte(b, at(9, 70), spec.kitchen1_first);
    put_byte(b, at(9, 71), spec.kitchen1_last);
    put(b, at(20, 58), fit(spec.printer_device, 5));
    for (int n = 0; n < 256; ++n) {
        // Five 14-byte names per record: name 7 goes to record 41, byte 29; the 256 names fill
        // records 40-91 and the vendors 92-143.
        const int byte = 14 * (n % 5) + 1;
        put(b, at(40 + n / 5, byte), fit(spec.category_names[static_cast<size_t>(n)], 14));
        put(b, at(92 + n / 5, byte), fit(spec.vendor_names[static_cast<size_t>(n)], 14));
    }
    // Written before the resize, so it is lost when records is under 384.
    put_byte(b, at(384, 79), spec.gift_card_flag);
    // A negative records value gives an empty file, and more than 384 pads the file with zero
    // bytes.
    b.resize(static_cast<size_t>(std::max(spec.records, 0L)) * kRecord);
    return b;
}

void write_store_file(const std::string& path, const StoreFileImage& spec) {
    write_file(path, store_file_bytes(spec));
}

// ---- category file --------------------------------------------------------------------------

std::string category_file_bytes(const CategoryFileImage& spec) {
    std::string b;
    // 256 category, 256 vendor and 11 rate records of 14 bytes each, then the factor record.
    for (const std::string& name : spec.category_names) b += fit(name, 14);
    for (const std::string& name : spec.vendor_names) b += fit(name, 14);
    for (const std::string& rate : spec.tax_rate_texts) b += fit(rate, 14);
    std::string factor(14, '\0');
    // The 16-bit factor in little-endian order: -1 gives FF FF, and the other 12 bytes stay zero.
    factor[0] = static_cast<char>(static_cast<uint16_t>(spec.price_factor) & 0xFF);
    factor[1] = static_cast<char>(static_cast<uint16_t>(spec.price_factor) >> 8);
    b += factor;
    // Cuts to records times 14 bytes or pads with zero bytes; a negative count gives an empty
    // file.
    b.resize(static_cast<size_t>(std::max(spec.records, 0L)) * 14, '\0');
    return b;
}

void write_category_file(const std::string& path, const CategoryFileImage& spec) {
    write_file(path, category_file_bytes(spec));
}

}  // namespace testing_support
