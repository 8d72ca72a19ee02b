/*
 * The monitor's settings file is read and written as fixed 80-byte random-access records under
 * file number 1, each open closed again before returning. Loading reads records 1-22 in one open,
 * joins them and decodes the bytes with DecodeMonitorSettings, which works on plain bytes and can
 * be checked apart from the disk. Saving pads each value with SettingsRecord and writes one run of
 * records: 1-16 for the register side or 17-22 for the panels.
 */
#include "monitor/settings_file.h"

#include <algorithm>

#include "common/bytes.h"
#include "console/files.h"
#include "monitor/state.h"

namespace monitor {

namespace {

constexpr int kFile = 1;
constexpr size_t kReadWidth = 78;
constexpr size_t kNameWidth = 8;

// The file opened under kFile; a failure has shown its one box, and nothing is read or
// written then.
bool open_settings() {
    return con::file_open(kFile, kSettingsFileName, con::OpenMode::Random, kSettingsRecordLength);
}

// values[0] through values[count - 1] go to records first through first + count - 1 in one write.
void save_records(long first, const std::string* values, int count) {
    if (!open_settings()) return;
    std::string data;
    for (int i = 0; i < count; ++i) data += SettingsRecord(values[i]);
    // On the disk before the screen that saved it goes on.
    if (con::write_records(kFile, first, data)) con::file_sync(kFile);
    con::file_close(kFile);
}

}  // namespace

std::string SettingsText(std::string_view record, bool keep_separator) {
    // An 80-byte record keeps bytes 1-78; a short or missing record is padded to 78 blanks, so
    // every text is exactly 78 characters before the separator.
    std::string text(record.substr(0, std::min(record.size(), kReadWidth)));
    text.resize(kReadWidth, ' ');
    std::replace(text.begin(), text.end(), '\0', ' ');
    if (keep_separator && record.size() > kReadWidth && record[kReadWidth] == '\\') text += '\\';
    return text;
}

std::string SettingsRecord(std::string_view value) {
    std::string record(value.substr(0, std::min<size_t>(value.size(), kSettingsRecordLength)));
    record.resize(kSettingsRecordLength, ' ');
    return record;
}

MonitorSettings DecodeMonitorSettings(std::string_view file) {
    // Per the header, a record beyond the end of the bytes comes back blank.
    const auto record = [file](int r) { return common::RecordIn(file, r, kSettingsRecordLength); };
    MonitorSettings s;
    for (int n = 1; n <= kNameRecord; ++n) s.RegisterPaths[n] = SettingsText(record(n), false);
    for (int k = 1; k <= kPanels; ++k)
        s.WindowPaths[k] = SettingsText(record(kFirstPanelRecord - 1 + k), true);
    // Record 16's text is 78 characters, so this keeps its first 8, blanks included.
    s.DataFileName = s.RegisterPaths[kNameRecord].substr(0, kNameWidth);
    return s;
}

void LoadMonitorSettings() {
    // The records read, in order; those after a read that failed count as blank.
    std::string file;
    if (open_settings()) {
        std::string record;
        // The loop stops at the first failed read, so later records are missing from `file` and
        // decode as blank.
        for (int r = 1; r <= kSettingsRecords && con::read_record(kFile, r, record); ++r)
            file += record;
        con::file_close(kFile);
    }
    const MonitorSettings settings = DecodeMonitorSettings(file);
    State& s = state();
    for (int n = 1; n <= kNameRecord; ++n) s.RegisterPaths[n] = settings.RegisterPaths[n];
    for (int k = 1; k <= kPanels; ++k) s.WindowPaths[k] = settings.WindowPaths[k];
    s.DataFileName = settings.DataFileName;
}

void SaveRegisterSettings() {
    State& s = state();
    // Copying the name into record 16 first makes the save write the current DataFileName, padded
    // to 80 by SettingsRecord.
    s.RegisterPaths[kNameRecord] = s.DataFileName;
    save_records(1, &s.RegisterPaths[1], kNameRecord);
}

void SavePanelSettings() {
    State& s = state();
    save_records(kFirstPanelRecord, &s.WindowPaths[1], kPanels);
}

}  // namespace monitor
