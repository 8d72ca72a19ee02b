// DOVRANE.DAT, the monitor's settings file in its own folder: 80-byte records, text
// left-justified and padded with blanks. Records 1-15 the register folders (A-O), record 16
// the register file name (bytes 1-8), records 17-22 the folders the six panels follow.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "monitor/state.h"

namespace monitor {

inline constexpr char kSettingsFileName[] = "DOVRANE.DAT";
inline constexpr int kSettingsRecordLength = 80;
inline constexpr int kFirstPanelRecord = 17;  // panel k in record 16 + k
inline constexpr int kSettingsRecords = 22;

// The text of a stored record: bytes 1-78, zero bytes as blanks. `keep_separator` (the
// panel records) also keeps byte 79 when it is "\": a 78-character folder's separator,
// which would otherwise be lost and send the panel's reads to the parent folder.
std::string SettingsText(std::string_view record, bool keep_separator);
// A record as written: the value left-justified, padded with blanks (cut at 80).
std::string SettingsRecord(std::string_view value);

// What the monitor reads of the file: the texts of records 1-16 and 17-22, and the register
// file name.
struct MonitorSettings {
    std::array<std::string, kNameRecord + 1> RegisterPaths{};  // 1-15 folders, 16 the name
    std::array<std::string, kPanels + 1> WindowPaths{};        // panels 1-6
    std::string DataFileName;                                  // record 16's first 8 bytes
    bool operator==(const MonitorSettings&) const = default;
};
// The settings of the file's bytes, as LoadMonitorSettings reads them: a record beyond the
// end (or not read) is blank, a short last record blank-padded.
MonitorSettings DecodeMonitorSettings(std::string_view file);

// Loads RegisterPaths(1-16), WindowPaths(1-6) and DataFileName (the first 8 characters of
// record 16) in one open. A file that cannot be opened (one error box) reads as blank.
void LoadMonitorSettings();
// Records 1-16: RegisterPaths(1-15) and DataFileName in record 16.
void SaveRegisterSettings();
// Records 17-22: WindowPaths(1-6).
void SavePanelSettings();

}  // namespace monitor
