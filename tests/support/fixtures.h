// Fixture writers: the register system's files as it writes them, at test time, into a
// folder (host paths). Also used by tools/ for the demo data folder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it when
// the object goes away.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // path() with a trailing "/", usable as a DataPath (a name starting with "/" is taken
    // as it stands).
    std::string data_path() const { return path_ + "/"; }

private:
    std::string path_;
};

void write_file(const std::string& path, const std::string& bytes);
// The whole file; "" when it is missing.
std::string read_file(const std::string& path);
bool file_present(const std::string& path);

// ---- stock table and stock index ---------------------------------------------------------
struct StockItem {
    int slot = 0;                    // 1 .. N (record slot + 1)
    std::string description;         // field 0, 24 bytes, space padded
    std::string price_text;          // field 1, 7 bytes as stored (hundredths)
    int category = 0;                // field 5
    char tax = '1';                  // field 2
    int32_t quantity = 0;            // field 7, thousandths
    std::string stock_number;        // field 8, 18 bytes as stored
    std::string vendor_stock;        // field 12, 30 bytes, space padded
    int vendor = 0;                  // field 6
    int32_t sale_price = 0;          // field 13
    int regular_three_decimals = 0;  // field 17
    int sale_three_decimals = 0;     // field 18
};

// The stock number as the register writes it: right-aligned digits in 18 bytes.
std::string stock_number_text(double stock_number);
// An item in slot `slot` with the usual texts (price in hundredths, right-aligned in 7).
StockItem stock_item(int slot, double stock_number, const std::string& description, long price = 0);
// The 120 bytes of an item's record.
std::string stock_record(const StockItem& item);

struct StockTableImage {
    int size_code = 15;  // header byte 9: size_code x 1000 - 10000 slots
    std::vector<StockItem> items;
    long records = -1;  // records in the file; -1: the header and every slot
    // Records beyond the table's last slot (record number, 120 bytes or fewer).
    std::vector<std::pair<long, std::string>> extra_records;
};

int table_slots(const StockTableImage& spec);
std::string stock_table_bytes(const StockTableImage& spec);
// One byte per slot: StockHash of the slot's stock number (0 for empty slots).
std::string stock_index_bytes(const StockTableImage& spec);
// Writes folder/NAME.TBL and, unless `index` is false, folder/NAME.IDX.
void write_stock_table(const std::string& folder, const std::string& name,
                       const StockTableImage& spec, bool index = true);

// ---- store file ----------------------------------------------------------------------------
// Every field of the store file that the suite reads.
struct StoreFileImage {
    int seventh_column_flag = 0;                    // record 1 byte 5
    int size_code = 0;                              // record 1 byte 71
    std::array<int32_t, 10> tax_rates{};            // record 2 bytes 1-40: rates 1-10
    int printer_ready_code = 0;                     // record 2 byte 57
    int price_decimal_code = 2;                     // record 2 byte 61
    int display_mode = 1;                           // record 3 byte 20
    std::string data_folder;                        // record 8 bytes 1-40, space padded
    bool data_folder_unwritten = false;             // record 8 bytes 1-40 left as zero bytes
    char register_mark = 'A';                       // record 8 byte 41
    int kitchen2_first = 32, kitchen2_last = 32;    // record 9 bytes 68, 69
    int kitchen1_first = 32, kitchen1_last = 32;    // record 9 bytes 70, 71
    std::string printer_device = "LPT1:";           // record 20 bytes 58-62
    int gift_card_flag = 0;                         // record 384 byte 79
    std::array<std::string, 256> category_names{};  // records 40-91, 14 bytes each
    std::array<std::string, 256> vendor_names{};    // records 92-143
    long records = 384;                             // records in the file (fewer: a short file)
};

std::string store_file_bytes(const StoreFileImage& spec);
void write_store_file(const std::string& path, const StoreFileImage& spec);

// ---- category file --------------------------------------------------------------------------
struct CategoryFileImage {
    std::array<std::string, 256> category_names{};  // records 1-256, space padded
    std::array<std::string, 256> vendor_names{};    // records 257-512
    std::array<std::string, 11> tax_rate_texts{};   // records 513-523 as stored
    int16_t price_factor = 1;                       // record 524 bytes 1-2
    long records = 524;
};

std::string category_file_bytes(const CategoryFileImage& spec);
void write_category_file(const std::string& path, const CategoryFileImage& spec);

}  // namespace testing_support
