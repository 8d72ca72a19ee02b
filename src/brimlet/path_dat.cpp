/*
 * Reads and writes PATH.DAT. The decoders turn the two 60-byte records into PoleSettings, and the
 * builders make the records a save writes. The three file calls open the file as random-access
 * file 2, do their reads or their one write, and close all files. Both savers read record 2 first
 * and change only their own bytes, so each save keeps what the other stored. When the file does
 * not open, reading gives the settings of two empty records and the savers write nothing.
 */
#include "brimlet/path_dat.h"

#include <algorithm>

#include "brimlet/texts.h"
#include "common/bytes.h"
#include "common/screen_text.h"
#include "console/files.h"

namespace brimlet {

namespace {

constexpr int kSettingsFile = 2;
constexpr size_t kModeByte = 0, kFirstColourByte = 1, kFontByte = 7;

// Bytes past the end of a short record read as 0, so an empty record 2 gives mode 0, all-zero
// colours and font flag 0.
uint8_t byte_at(std::string_view record, size_t index) {
    return index < record.size() ? static_cast<uint8_t>(record[index]) : 0;
}

// Pads record 2 with zero bytes to 60 so that every fixed byte position can be written; a longer
// input is cut to 60.
std::string full_record(std::string record) {
    record.resize(kPathRecordLength, '\0');
    return record;
}

// False when the file could not be opened (its own error box said why): nothing is then
// read from it or written to it.
bool open_settings() {
    return con::file_open(kSettingsFile, kPathFile, con::OpenMode::Random, kPathRecordLength);
}

std::string read_record(long number) {
    std::string out;
    con::read_record(kSettingsFile, number, out);
    return out;
}

// Writes whole records from `first` of the open file in one write and syncs them before the
// save counts as done, so a crash leaves the old records or all the new ones.
void save_records(long first, const std::string& records) {
    // file_sync runs only when the write reported success.
    if (con::write_records(kSettingsFile, first, records)) con::file_sync(kSettingsFile);
}

}  // namespace

PoleSettings DecodePoleSettings(std::string_view record1, std::string_view record2,
                                const std::array<int, 6>& defaults) {
    PoleSettings s;
    std::string folder(record1.substr(0, kPathRecordLength));
    // Zero bytes become blanks so that TrimBlanks removes them together with the padding.
    std::replace(folder.begin(), folder.end(), '\0', ' ');
    s.DataPath = common::TrimBlanks(folder);
    // Example: a 60-character folder ending in a letter becomes 61 characters with a backslash
    // added; a 59-character folder is kept as it is.
    if (s.DataPath.size() == static_cast<size_t>(kPathRecordLength) && s.DataPath.back() != ':' &&
        s.DataPath.back() != '\\')
        s.DataPath += '\\';

    s.StoredMode = byte_at(record2, kModeByte);
    bool all_zero = true;
    // BarColors[1] to [6] take bytes 2-7 of record 2; BarColors[0] stays 0.
    for (size_t k = 1; k <= 6; ++k) {
        s.BarColors[k] = byte_at(record2, kFirstColourByte + k - 1);
        all_zero = all_zero && s.BarColors[k] == 0;
    }
    // The defaults apply only when all six bytes are zero; a single nonzero byte keeps all six
    // stored values.
    if (all_zero) std::copy(defaults.begin(), defaults.end(), s.BarColors.begin() + 1);
    // Any nonzero font byte counts as 1.
    s.FontFlag = byte_at(record2, kFontByte) != 0 ? 1 : 0;
    return s;
}

PoleSettings DecodePathFile(std::string_view file, const std::array<int, 6>& defaults) {
    return DecodePoleSettings(common::RecordIn(file, 1, kPathRecordLength),
                              common::RecordIn(file, 2, kPathRecordLength), defaults);
}

std::array<int, 6> DefaultBarColours() {
    const std::vector<int> numbers = TextNumbers("COLOURS", 6);
    std::array<int, 6> colours{};
    // With fewer than six numbers the rest stay 0; any numbers after the sixth are ignored.
    std::copy_n(numbers.begin(), std::min<size_t>(numbers.size(), 6), colours.begin());
    return colours;
}

std::string PathRecord(std::string_view data_path) {
    std::string record(data_path.substr(0, kPathRecordLength));
    // Record 1 is padded with blanks, unlike the zero padding used for record 2.
    record.resize(kPathRecordLength, ' ');
    return record;
}

std::string WithQuickStartCleared(std::string record2) {
    record2 = full_record(std::move(record2));
    // Byte 1 is set to zero, so no quick-start mode stays stored after a folder change.
    record2[kModeByte] = '\0';
    return record2;
}

std::string WithColours(std::string record2, const std::array<int, 7>& bar_colors, int font_flag) {
    record2 = full_record(std::move(record2));
    for (size_t k = 1; k <= 6; ++k)
        record2[kFirstColourByte + k - 1] = static_cast<char>(bar_colors[k] & 0xFF);
    record2[kFontByte] = static_cast<char>(font_flag & 0xFF);
    return record2;
}

PoleSettings ReadPoleSettings() {
    std::string record1, record2;
    if (open_settings()) {
        record1 = read_record(1);
        record2 = read_record(2);
    }
    con::file_close_all();
    return DecodePoleSettings(record1, record2, DefaultBarColours());
}

void SavePolePath(const std::string& data_path) {
    if (open_settings())
        save_records(1, PathRecord(data_path) + WithQuickStartCleared(read_record(2)));
    con::file_close_all();
}

void SaveColoursAndFont(const std::array<int, 7>& bar_colors, int font_flag) {
    // Only record 2 is rewritten; record 1 is left untouched.
    if (open_settings()) save_records(2, WithColours(read_record(2), bar_colors, font_flag));
    con::file_close_all();
}

}  // namespace brimlet
