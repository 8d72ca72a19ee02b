// LOOKUP.DAT, the station's settings beside the program: one record of 60 bytes.
//   1-40 PATH (the register's data folder), 41-48 FILENAME (the store name), both
//   left-justified and space-padded; 57 the stock-number mode (1-3); 49-56 and 58-60 are
//   written back as read.
// A missing or empty file reads as 60 zero bytes. Each writer reads the record, replaces
// only its own bytes and writes it back.
#pragma once

#include <string>
#include <string_view>

namespace lookup {

inline constexpr int kSettingsLength = 60;

struct LookupSettings {
    std::string Path;
    std::string FileName;
    int Mode = 1;
};

// A text field of a settings record: blanks at both ends removed; "" when it holds a
// zero byte (a record only partly written).
std::string SettingsText(std::string_view field);
// A mode byte of 0 or above 3 counts as 1.
int ModeFromCode(int code);
LookupSettings DecodeSettings(std::string_view record);
// PATH and FILENAME into bytes 1-48, padded and cut to their widths.
void PutPathAndName(std::string& record, const std::string& path, const std::string& name);
void PutMode(std::string& record, int mode);

// Reads record 1 of LOOKUP.DAT (a missing file is created empty).
std::string ReadSettingsRecord();
// Reads record 1, stores PATH and FILENAME, writes it back.
void StorePathAndName(const std::string& path, const std::string& name);
// Reads record 1, stores the mode, writes it back.
void StoreMode(int mode);

}  // namespace lookup
