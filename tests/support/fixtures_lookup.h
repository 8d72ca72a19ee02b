// Fixture writers of the price lookup station's files: its settings file LOOKUP.DAT, the
// store's LookupFile (.LKP) and the register system's gift-card file (.GFT).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// LOOKUP.DAT: one record of 60 bytes.
struct LookupSettingsImage {
    std::string path;                                // bytes 1-40, space padded
    std::string file_name;                           // bytes 41-48
    int mode = 1;                                    // byte 57
    std::string bytes_49_56 = std::string(8, '\0');  // as another writer left them
    std::string bytes_58_60 = std::string(3, '\0');
};
std::string lookup_settings_bytes(const LookupSettingsImage& spec);

// The store's .LKP: 80-byte records; record 1 bytes 49-56 the password, records 2-31 the
// instruction lines of sets 1-3.
struct LookupFileImage {
    std::string password;            // space padded into bytes 49-56
    bool record1_unwritten = false;  // record 1 left as zero bytes
    std::string record1_rest;        // bytes 1-48 and 57-80 of record 1 (padded with zero bytes)
    std::array<std::array<std::string, 10>, 3> lines{};  // space padded to 80 bytes
    long records = 31;                                   // records in the file
};
std::string lookup_file_bytes(const LookupFileImage& spec);

// The gift-card file: 35-byte records, a header, then one card per record.
struct GiftCardEntry {
    std::string id;       // bytes 1-20 as stored (space padded)
    int32_t balance = 0;  // hundredths
    std::string date = "12152026";
};
struct GiftCardFileImage {
    std::string version = " 6.40";
    std::string date = "00000000";
    std::vector<GiftCardEntry> cards;
};
std::string gift_card_file_bytes(const GiftCardFileImage& spec);
// Writes folder/STORE/STORE.GFT, making the folder STORE.
void write_gift_card_file(const std::string& folder, const std::string& store,
                          const GiftCardFileImage& spec);

}  // namespace testing_support
