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

// Names 0-255 of the list whose names 0-4 lie in `first_record`.
bool read_names(int file_number, int first_record, std::array<std::string, kNameCount>& names) {
    std::string record;
    for (int i = 0; i < kNameRecords; ++i) {
        if (!read(file_number, first_record + i, record)) return false;
        for (int s = 0; s < 5; ++s) {
            const int n = 5 * i + s;
            if (n < kNameCount)
                names[static_cast<size_t>(n)] = BytesAt(record, kNameWidth * s + 1, kNameWidth);
        }
    }
    return true;
}

void decode_tax_rates(const std::string& record2, std::array<int64_t, 11>& rates) {
    rates[0] = 0;
    for (int n = 1; n <= 10; ++n)
        rates[static_cast<size_t>(n)] = StoreTaxRate(Int32At(record2, 4 * n - 3));
}

// A number text rounded half to even; a value that no 4-byte rate can hold counts as 0.
int64_t rounded_rate(const std::string& text) {
    const double v = std::nearbyint(con::number_value(text));
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
    return static_cast<int64_t>(v);
}

}  // namespace

int64_t StoreTaxRate(int32_t raw) { return raw > 100000 ? 0 : raw; }

int PriceFactorFromCode(int decimal_code) { return decimal_code >= 3 ? 100 : 1; }

double LookupPriceMultiplier(int decimal_code) {
    return decimal_code <= 4 ? 1.0 : std::pow(10.0, decimal_code - 3);
}

int StoreCapacity(int size_code) {
    const int k = size_code - 10;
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
        if (end != '\\' && end != ':' && end != '/') path += '\\';
    }
    return path;
}

std::string StoreDataDrive(const std::string& data_path, const std::string& current) {
    const size_t colon = data_path.find(':');
    if (colon == std::string::npos) return current;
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
    if (look.ColorMode == 0) shared().MonoForeground = look.MonoForeground;
    if (look.BrightPalette) con::screen().palette_set(7, 63);
}

bool ReadStoreFields(int file_number, StoreFile& out) {
    std::string r;
    if (!read(file_number, 1, r)) return false;
    out.SeventhColumnFlag = ByteAt(r, 5);
    out.SizeCode = ByteAt(r, 71);
    if (!read(file_number, 2, r)) return false;
    decode_tax_rates(r, out.TaxRates);
    out.PrinterReadyCode = PrinterReadyStatus(ByteAt(r, 57));
    out.PriceDecimalCode = ByteAt(r, 61);
    if (!read(file_number, 3, r)) return false;
    out.DisplayMode = ByteAt(r, 20);
    if (!read(file_number, 8, r)) return false;
    out.DataPath = StoreDataPath(BytesAt(r, 1, 40));
    out.RegisterMark = static_cast<char>(ByteAt(r, 41));
    if (!read(file_number, 9, r)) return false;
    out.Kitchen2 = KitchenCodeRange(ByteAt(r, 68), ByteAt(r, 69));
    out.Kitchen1 = KitchenCodeRange(ByteAt(r, 70), ByteAt(r, 71));
    if (!read(file_number, 20, r)) return false;
    out.PrinterDevice = BytesAt(r, 58, 5);
    if (!read_names(file_number, kCategoryNameRecord, out.CategoryNames)) return false;
    if (!read_names(file_number, kVendorNameRecord, out.VendorNames)) return false;
    if (!read(file_number, 384, r)) return false;
    out.GiftCardFlag = ByteAt(r, 79);
    return true;
}

bool ReadViewerStoreFile(StoreFile& out) {
    if (!OpenDataFile(kStoreFileNumber, kStoreRecordLength, 1, ".POS", "", con::Create::NoCreate))
        return false;
    std::string r;
    if (read(kStoreFileNumber, 2, r)) {
        out.PriceDecimalCode = ByteAt(r, 61);
        stock().PriceFactor = PriceFactorFromCode(out.PriceDecimalCode);
    }
    if (read(kStoreFileNumber, 1, r)) out.SeventhColumnFlag = ByteAt(r, 5);
    if (read_names(kStoreFileNumber, kCategoryNameRecord, out.CategoryNames))
        read_names(kStoreFileNumber, kVendorNameRecord, out.VendorNames);
    if (read(kStoreFileNumber, 2, r)) decode_tax_rates(r, out.TaxRates);
    con::file_close(kStoreFileNumber);
    return true;
}

bool ReadCategoryFile(StoreFile& out) {
    const Shared& s = shared();
    const std::string path = s.NewDrive + s.DataFileName + ".CAT";
    if (!con::file_open(kStoreFileNumber, path, con::OpenMode::Random, kCategoryRecordLength,
                        con::Access::ReadWrite, con::Create::NoCreate))
        return false;
    out.SeventhColumnFlag = 0;
    std::string r;
    long record = 0;
    auto next = [&] { return read(kStoreFileNumber, ++record, r); };
    bool ok = true;
    for (int n = 0; ok && n < kNameCount; ++n)
        if ((ok = next())) out.CategoryNames[static_cast<size_t>(n)] = TrimTrailingBlanks(r);
    for (int n = 0; ok && n < kNameCount; ++n)
        if ((ok = next())) out.VendorNames[static_cast<size_t>(n)] = TrimTrailingBlanks(r);
    for (int n = 0; ok && n <= 10; ++n)
        if ((ok = next())) out.TaxRates[static_cast<size_t>(n)] = rounded_rate(r);
    if (ok && next()) {
        const int16_t factor = Int16At(r, 1);
        stock().PriceFactor = factor == 100 ? 100 : 1;
    }
    con::file_close(kStoreFileNumber);
    return true;
}

}  // namespace common
