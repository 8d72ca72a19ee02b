/*
 * Decodes the register system's store file, made of 80-byte records addressed by record number,
 * into one StoreFile value. StoreRecordsUsed fixes the records and their order. ReadStoreFields
 * reads each of them from an open file, and DecodeStoreFile cuts them from an in-memory image.
 * Both pass each record to DecodeStoreRecord, which picks the fields by record number. The
 * viewer's reader opens the file itself and reads a few records directly. The category fallback
 * decodes 14-byte records by index into the same names, rates and the shared price factor.
 */
#include "common/storefile.h"

#include <cmath>
#include <cstring>

#include "common/bytes.h"
#include "common/datafile.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "console/files.h"
#include "console/numtext.h"
#include "console/screen.h"

namespace common {

namespace {

constexpr int kStoreFileNumber = 4;
constexpr int kNameRecords = 52;  // 52 records of five names hold names 0-255 (and 4 spare)

bool read(int file_number, long record, std::string& out) {
    return con::read_record(file_number, record, out);
}

// The five names of record `i` (from 0) of a name list: names 5i to 5i + 4.
void decode_names(std::string_view record, int i, std::array<std::string, kNameCount>& names) {
    for (int s = 0; s < 5; ++s) {
        // Record i holds names 5i to 5i + 4. For i = 51 that is names 255 to 259, and only 255 is
        // kept because the rest exceed kNameCount.
        const int n = 5 * i + s;
        // Slot s starts at byte 14s + 1, so slot 4 covers bytes 57 to 70.
        if (n < kNameCount)
            names[static_cast<size_t>(n)] = BytesAt(record, kNameWidth * s + 1, kNameWidth);
    }
}

// Names 0-255 of the list whose names 0-4 lie in `first_record`.
bool read_names(int file_number, int first_record, std::array<std::string, kNameCount>& names) {
    std::string record;
    for (int i = 0; i < kNameRecords; ++i) {
        // A failed read stops at once and returns false, and names from later records keep
        // whatever they held before.
        if (!read(file_number, first_record + i, record)) return false;
        decode_names(record, i, names);
    }
    return true;
}

void decode_tax_rates(std::string_view record2, std::array<int64_t, 11>& rates) {
    rates[0] = 0;
    // Rate n is the 4-byte value at byte 4n - 3: rate 1 at byte 1, rate 10 at byte 37.
    for (int n = 1; n <= 10; ++n)
        rates[static_cast<size_t>(n)] = StoreTaxRate(Int32At(record2, 4 * n - 3));
}

// A number text rounded half to even; a value that no 4-byte rate can hold counts as 0.
int64_t rounded_rate(const std::string& text) {
    // Under the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    const double v = std::nearbyint(con::number_value(text));
    // The range test comes before the cast, and NaN or infinity fail isfinite, so the conversion
    // never sees a value it cannot hold.
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
    return static_cast<int64_t>(v);
}

}  // namespace

int64_t StoreTaxRate(int32_t raw) { return raw > 100000 ? 0 : raw; }

// Code 2 gives 1, while code 3 or code 7 gives 100.
int PriceFactorFromCode(int decimal_code) { return decimal_code >= 3 ? 100 : 1; }

double LookupPriceMultiplier(int decimal_code) {
    // Code 5 gives 100.0 and code 7 gives 10000.0.
    return decimal_code <= 4 ? 1.0 : std::pow(10.0, decimal_code - 3);
}

int StoreCapacity(int size_code) {
    const int k = size_code - 10;
    // Code 10 gives 0 slots and code 36 gives 26000, while code 9 or 37 falls back to 5000.
    return (k >= 0 && k <= 26) ? k * 1000 : 5000;
}

int PrinterReadyStatus(int code) { return code == 0 ? 223 : code; }

CodeRange KitchenCodeRange(int first, int last) {
    if (first == 32 && last == 32) return {0, 0};
    return {first, last};
}

std::string StoreDataPath(const std::string& field) {
    if (field.find('\0') != std::string::npos) return {};
    std::string path = TrimBlanks(field);
    if (!path.empty()) {
        const char end = path.back();
        // " C:\DATA " becomes "C:\DATA\", while "D:" and "C:\DATA\" are left as they are.
        if (end != '\\' && end != ':' && end != '/') path += '\\';
    }
    return path;
}

std::string StoreDataDrive(const std::string& data_path, const std::string& current) {
    const size_t colon = data_path.find(':');
    if (colon == std::string::npos) return current;
    // "E:\DATA\" gives "E:", because colon + 1 keeps the colon itself.
    return TrimBlanks(data_path.substr(0, colon + 1));
}

StoreLook DisplayLook(int display_mode) {
    switch (display_mode) {
        case 0: return {0, 7, false};
        case 2: return {0, 15, true};
        default: return {1, 7, false};
    }
}

void ApplyDisplayMode(int display_mode) {
    const StoreLook look = DisplayLook(display_mode);
    shared().ColorMode = look.ColorMode;
    // In colour mode MonoForeground keeps its previous value.
    if (look.ColorMode == 0) shared().MonoForeground = look.MonoForeground;
    if (look.BrightPalette) con::screen().palette_set(7, 63);
}

const std::vector<long>& StoreRecordsUsed() {
    static const std::vector<long> records = [] {
        std::vector<long> r = {1, 2, 3, 8, 9, 20};
        // The name records run from 40 to 143, 2 x 52 = 104 records. Because the vendor list
        // starts right after the category list (40 + 52 = 92), this one loop covers both.
        for (long n = 0; n < 2 * kNameRecords; ++n) r.push_back(kCategoryNameRecord + n);
        r.push_back(384);
        return r;
    }();
    return records;
}

void DecodeStoreRecord(long record, std::string_view r, StoreFile& out) {
    switch (record) {
        case 1:
            out.SeventhColumnFlag = ByteAt(r, 5);
            out.SizeCode = ByteAt(r, 71);
            return;
        case 2:
            decode_tax_rates(r, out.TaxRates);
            out.PrinterReadyCode = PrinterReadyStatus(ByteAt(r, 57));
            out.PriceDecimalCode = ByteAt(r, 61);
            return;
        case 3: out.DisplayMode = ByteAt(r, 20); return;
        case 8:
            out.DataPath = StoreDataPath(BytesAt(r, 1, 40));
            out.RegisterMark = static_cast<char>(ByteAt(r, 41));
            return;
        case 9:
            out.Kitchen2 = KitchenCodeRange(ByteAt(r, 68), ByteAt(r, 69));
            out.Kitchen1 = KitchenCodeRange(ByteAt(r, 70), ByteAt(r, 71));
            return;
        case 20: out.PrinterDevice = BytesAt(r, 58, 5); return;
        case 384: out.GiftCardFlag = ByteAt(r, 79); return;
        default: break;
    }
    // Name records fall through the switch to here, and a record outside both ranges decodes
    // nothing.
    if (record >= kCategoryNameRecord && record < kCategoryNameRecord + kNameRecords)
        decode_names(r, int(record - kCategoryNameRecord), out.CategoryNames);
    else if (record >= kVendorNameRecord && record < kVendorNameRecord + kNameRecords)
        decode_names(r, int(record - kVendorNameRecord), out.VendorNames);
}

StoreFile DecodeStoreFile(std::string_view file) {
    StoreFile out;
    for (const long record : StoreRecordsUsed())
        DecodeStoreRecord(
            record, FieldAt(file, int(record - 1) * kStoreRecordLength + 1, kStoreRecordLength),
            out);
    return out;
}

bool ReadStoreFields(int file_number, StoreFile& out) {
    std::string r;
    for (const long record : StoreRecordsUsed()) {
        // A failed read stops the walk, and fields of later records keep their earlier values in
        // out.
        if (!read(file_number, record, r)) return false;
        DecodeStoreRecord(record, r, out);
    }
    return true;
}

bool ReadViewerStoreFile(StoreFile& out) {
    if (!OpenDataFile(kStoreFileNumber, kStoreRecordLength, 1, ".POS", "", con::Create::NoCreate))
        return false;
    std::string r;
    // Record 2 is read here for the price code, which sets the shared stock PriceFactor, and read
    // again further down for the tax rates.
    if (read(kStoreFileNumber, 2, r)) {
        out.PriceDecimalCode = ByteAt(r, 61);
        stock().PriceFactor = PriceFactorFromCode(out.PriceDecimalCode);
    }
    if (read(kStoreFileNumber, 1, r)) out.SeventhColumnFlag = ByteAt(r, 5);
    // Vendor names are read only when all 52 category name records were read.
    if (read_names(kStoreFileNumber, kCategoryNameRecord, out.CategoryNames))
        read_names(kStoreFileNumber, kVendorNameRecord, out.VendorNames);
    if (read(kStoreFileNumber, 2, r)) decode_tax_rates(r, out.TaxRates);
    con::file_close(kStoreFileNumber);
    // Returns true once the file is open, even when some reads failed.
    return true;
}

void DecodeCategoryRecord(long record, const std::string& r, StoreFile& out, int& price_factor) {
    // Category records count from 1, so n = record - 1. Values 0-255 are category names, 256-511
    // vendor names, 512-522 tax rates 0-10, and 523 is the price factor from record 524.
    const long n = record - 1;
    if (n < 0) return;
    if (n < kNameCount) {
        out.CategoryNames[static_cast<size_t>(n)] = TrimTrailingBlanks(r);
    } else if (n < 2 * kNameCount) {
        out.VendorNames[static_cast<size_t>(n - kNameCount)] = TrimTrailingBlanks(r);
    } else if (n <= 2 * kNameCount + 10) {
        out.TaxRates[static_cast<size_t>(n - 2 * kNameCount)] = rounded_rate(r);
    } else if (n == 2 * kNameCount + 11) {
        // Only a 16-bit value of exactly 100 at byte 1 gives 100; any other value, zero included,
        // gives 1.
        price_factor = Int16At(r, 1) == 100 ? 100 : 1;
    }
}

StoreFile DecodeCategoryFile(std::string_view file, int& price_factor) {
    StoreFile out;
    for (long record = 1; record <= kCategoryRecordsUsed; ++record)
        DecodeCategoryRecord(record, RecordAt(file, record, kCategoryRecordLength), out,
                             price_factor);
    return out;
}

bool ReadCategoryFile(StoreFile& out) {
    const Shared& s = shared();
    const std::string path = s.NewDrive + s.DataFileName + ".CAT";
    if (!con::file_open(kStoreFileNumber, path, con::OpenMode::Random, kCategoryRecordLength,
                        con::Access::ReadWrite, con::Create::NoCreate))
        return false;
    // The category file holds no seventh-column flag, so it is set to 0 outright.
    out.SeventhColumnFlag = 0;
    std::string r;
    for (long record = 1; record <= kCategoryRecordsUsed; ++record) {
        // A short file ends the loop at the first unreadable record, so later fields keep their
        // defaults and PriceFactor stays unchanged.
        if (!read(kStoreFileNumber, record, r)) break;
        DecodeCategoryRecord(record, r, out, stock().PriceFactor);
    }
    con::file_close(kStoreFileNumber);
    return true;
}

}  // namespace common
