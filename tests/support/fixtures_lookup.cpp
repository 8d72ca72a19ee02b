/*
 * Lays out the price lookup station's files byte by byte: LOOKUP.DAT as one 60-byte record, the
 * .LKP file as 80-byte records and the .GFT file as 35-byte records. Text and numbers are placed
 * through the common helpers at 1-based positions. write_gift_card_file also creates the store's
 * folder before it writes.
 */
#include "support/fixtures_lookup.h"

#include <filesystem>

#include "common/bytes.h"
#include "support/fixtures.h"

namespace testing_support {

std::string lookup_settings_bytes(const LookupSettingsImage& spec) {
    std::string r(60, '\0');
    common::PutTextAt(r, 1, spec.path, 40);
    common::PutTextAt(r, 41, spec.file_name, 8);
    // Index 48 is byte 49. The resize at the end brings the record back to 60 bytes.
    r.replace(48, 8, spec.bytes_49_56.substr(0, 8));
    common::PutByteAt(r, 57, spec.mode);
    // Index 57 is byte 58, just after the mode byte at index 56.
    r.replace(57, 3, spec.bytes_58_60.substr(0, 3));
    r.resize(60, '\0');
    return r;
}

std::string lookup_file_bytes(const LookupFileImage& spec) {
    std::string record1 = spec.record1_rest;
    record1.resize(80, '\0');
    if (!spec.record1_unwritten) common::PutTextAt(record1, 49, spec.password, 8);
    else record1.replace(48, 8, std::string(8, '\0'));
    std::string bytes = record1;
    for (const auto& set : spec.lines)
        for (const std::string& line : set) {
            std::string record(80, ' ');
            // Each of the 30 lines of the three sets becomes one record, and an empty line becomes
            // a blank record.
            common::PutTextAt(record, 1, line, 80);
            bytes += record;
        }
    // Cuts or zero-pads the file to spec.records records. The default of 31 holds record 1 and all
    // 30 lines, while 5 keeps record 1 and the first four lines of set 1.
    bytes.resize(static_cast<size_t>(spec.records) * 80, '\0');
    return bytes;
}

std::string gift_card_file_bytes(const GiftCardFileImage& spec) {
    std::string header(35, '\0');
    common::PutTextAt(header, 1, spec.version, 6);
    common::PutTextAt(header, 7, spec.date, 8);
    std::string bytes = header;
    for (const GiftCardEntry& card : spec.cards) {
        std::string record(35, '\0');
        common::PutTextAt(record, 1, card.id, 20);
        common::PutInt32At(record, 21, card.balance);
        common::PutTextAt(record, 25, card.date, 8);
        bytes += record;
    }
    return bytes;
}

void write_gift_card_file(const std::string& folder, const std::string& store,
                          const GiftCardFileImage& spec) {
    std::filesystem::create_directories(folder + "/" + store);
    write_file(folder + "/" + store + "/" + store + ".GFT", gift_card_file_bytes(spec));
}

}  // namespace testing_support
