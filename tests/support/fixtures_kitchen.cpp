/*
 * Builds KITCHEN.DAT images for tests. kitchen_settings fills a spec for a folder and a store.
 * kitchen_settings_bytes lays the spec out as 80-byte, space-padded records, and
 * write_kitchen_settings writes it into a folder. A test can change the spec's fields between
 * these calls to make unusual files.
 */
#include "support/fixtures_kitchen.h"

#include "support/fixtures.h"

namespace testing_support {

namespace {

constexpr size_t kRecord = 80;

// Cuts the text to width and pads it with spaces, so each field keeps its exact span.
std::string padded(const std::string& text, size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, ' ');
    return field;
}

}  // namespace

KitchenSettingsImage kitchen_settings(const std::string& data_path, const std::string& store,
                                      int kitchen) {
    KitchenSettingsImage spec;
    spec.data_path_field = data_path;
    spec.data_file_name = store;
    spec.options[12] = 1;
    // Slot 12 is always 1. Slot 13 is 1 only for kitchen 2 and 0 for any other number.
    spec.options[13] = kitchen == 2 ? 1 : 0;
    return spec;
}

std::string kitchen_settings_bytes(const KitchenSettingsImage& spec) {
    std::string bytes;
    if (spec.records >= 1) bytes += padded(spec.data_path_field, kRecord);
    if (spec.records >= 2) {
        std::string r2;
        // Slots 1-20 become bytes 1-20. The fields after them add 5+8+25+20+2 = 60 bytes, so
        // record 2 is 80 bytes like record 1.
        for (int k = 1; k <= 20; ++k) r2 += static_cast<char>(spec.options[size_t(k)] & 0xFF);
        r2 += padded(spec.bytes_21_25, 5);
        r2 += padded(spec.data_file_name, 8);
        r2 += padded(spec.printer_port, 25);
        r2 += padded(spec.spare_field, 20);
        r2 += padded(spec.bytes_79_80, 2);
        bytes += r2;
        for (const auto& extra : spec.extra_records) bytes += padded(extra, kRecord);
    }
    // Any length of 0 or more cuts the file, or pads it with zero bytes if it is longer.
    if (spec.short_length >= 0) bytes.resize(size_t(spec.short_length), '\0');
    return bytes;
}

void write_kitchen_settings(const std::string& folder, const KitchenSettingsImage& spec) {
    write_file(folder + "/KITCHEN.DAT", kitchen_settings_bytes(spec));
}

}  // namespace testing_support
