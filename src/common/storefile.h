// The register system's store file (store name + ".POS": 80-byte records of the store's
// settings) and category file (".CAT": 14-byte records of names, tax rates and the price
// factor). The suite only reads them. Record r of the store file starts at (r - 1) x 80;
// a record beyond the end reads as zero bytes, so a short file gives zero for every field.
//
// Each program opens the store file its own way; ReadStoreFields decodes every field the
// suite uses from an open file, by the rules its readers apply. The stock table viewer's
// reading (through the data-file opener) and its category-file fallback are here too.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {

inline constexpr int kStoreRecordLength = 80;
inline constexpr int kCategoryRecordLength = 14;
inline constexpr int kNameCount = 256;
inline constexpr int kNameWidth = 14;
inline constexpr int kCategoryNameRecord = 40;  // names 0-4 of the first list
inline constexpr int kVendorNameRecord = 92;

struct CodeRange {
    int first = 0;
    int last = 0;
    bool operator==(const CodeRange&) const = default;
};

// The fields of a store file that the suite uses, with the readers' rules applied.
struct StoreFile {
    int SeventhColumnFlag = 0;           // record 1 byte 5 (viewer)
    int SizeCode = 0;                    // record 1 byte 71, as stored (lookup)
    std::array<int64_t, 11> TaxRates{};  // record 2: rates 1-10 in thousandths; rate 0 is 0
    int PrinterReadyCode = 223;          // record 2 byte 57; 0 counts as 223 (kitchen)
    int PriceDecimalCode = 0;            // record 2 byte 61, as stored
    int DisplayMode = 0;                 // record 3 byte 20, as stored (receive)
    std::string DataPath;                // record 8 bytes 1-40 as a data folder (receive)
    char RegisterMark = 0;               // record 8 byte 41 (monitor)
    CodeRange Kitchen1;                  // record 9 bytes 70, 71 (kitchen)
    CodeRange Kitchen2;                  // record 9 bytes 68, 69
    std::string PrinterDevice;           // record 20 bytes 58-62 (kitchen)
    int GiftCardFlag = 0;                // record 384 byte 79 (lookup)
    std::array<std::string, kNameCount> CategoryNames;  // 14 characters each, as stored
    std::array<std::string, kNameCount> VendorNames;
    bool operator==(const StoreFile&) const = default;
};

// --- field rules (the bytes themselves: common/bytes.h) --------------------------------
// A tax rate as read from the store file: above 100000 counts as 0.
int64_t StoreTaxRate(int32_t raw);
// Decimal code d: above 3 counts as 3; 100 when d = 3, else 1.
int PriceFactorFromCode(int decimal_code);
// The price lookup station's second price multiplier: 1 up to code 4, else 10^(d - 3).
double LookupPriceMultiplier(int decimal_code);
// Slots from the size code of record 1 byte 71: (c - 10) x 1000 when c - 10 is 0..26,
// else 5000.
int StoreCapacity(int size_code);
// Printer-ready code: 0 counts as 223.
int PrinterReadyStatus(int code);
// A kitchen code range; the pair 32, 32 counts as 0, 0.
CodeRange KitchenCodeRange(int first, int last);
// The data folder of record 8 bytes 1-40: blanks removed at both ends, empty when the field
// holds a zero byte; a folder that ends in none of "\", ":" and "/" gets a "\".
std::string StoreDataPath(const std::string& field);
// The drive of a data folder: the part up to its first ":" (blanks removed); `current`
// when the folder holds no ":".
std::string StoreDataDrive(const std::string& data_path, const std::string& current);

// The look of the register's display mode m (values above 2 count as 1): 1 colour,
// 0 black and white in colour 7, 2 black and white in colour 15 with palette entry 7 set
// to colour 63.
struct StoreLook {
    int ColorMode = 1;
    int MonoForeground = 7;
    bool BrightPalette = false;
};
StoreLook DisplayLook(int display_mode);
// Sets ColorMode and MonoForeground (and the palette) from the display mode. A failure of
// the palette change goes to the caller's handler.
void ApplyDisplayMode(int display_mode);

// --- decoder -----------------------------------------------------------------------------
// The records ReadStoreFields reads, in the order it reads them.
const std::vector<long>& StoreRecordsUsed();
// Decodes the fields that store-file record `record` (its 80 bytes as read; bytes beyond a
// shorter record count as zeros) holds into `out`; a record that holds no field the suite
// uses changes nothing.
void DecodeStoreRecord(long record, std::string_view bytes, StoreFile& out);
// Every field the suite uses from the whole store file's bytes, as ReadStoreFields reads
// them: a record beyond the end, or the missing part of a short last record, reads as zeros.
StoreFile DecodeStoreFile(std::string_view file);

// The category file's records: names 0-255 of each list, tax rates 0-10, the price factor.
inline constexpr long kCategoryRecordsUsed = 2 * kNameCount + 12;
// Decodes category-file record `record` (its 14 bytes, as read) into `out`, and the price
// factor of the last record into `price_factor` (100 when it holds 100, else 1).
void DecodeCategoryRecord(long record, const std::string& bytes, StoreFile& out, int& price_factor);
// The names, tax rates and price factor of the whole category file's bytes, as
// ReadCategoryFile reads them (zeros beyond the end).
StoreFile DecodeCategoryFile(std::string_view file, int& price_factor);

// --- readers -----------------------------------------------------------------------------
// Decodes every field the suite uses from the store file open as 80-byte record file
// `file_number`. Returns false when a record could not be read (the rest stays default).
bool ReadStoreFields(int file_number, StoreFile& out);

// The stock table viewer's reading: the store file through OpenDataFile as file 4, mode 1
// (missing: not created, reads as zero bytes); sets PriceFactor, the seventh-column flag,
// the names and the tax rates. Returns whether the file was open.
bool ReadViewerStoreFile(StoreFile& out);

// The viewer's fallback when the store file is missing: NewDrive + DataFileName + ".CAT"
// as file 4 (not created when missing); names with trailing spaces removed, tax rates 0-10,
// PriceFactor 100 or 1, the seventh-column flag 0. Returns whether the file was open.
bool ReadCategoryFile(StoreFile& out);

}  // namespace common
