/*
 * Reads and writes LOOKUP.DAT's one record. DecodeSettings turns a record into path, name and
 * mode, and the Put functions write fields back into a record. The Store functions go through
 * update_settings, which reads the record, changes only their bytes and writes it back whole.
 */
#include "lookup/settings_file.h"

#include "common/bytes.h"
#include "common/screen_text.h"
#include "lookup/station_files.h"

namespace lookup {

namespace {

constexpr int kPathFirst = 1, kPathWidth = 40;
constexpr int kNameFirst = 41, kNameWidth = 8;
constexpr int kModeByte = 57;

// Opens LOOKUP.DAT, lets `change` replace its bytes in record 1 and writes the record back.
template <typename Change>
void update_settings(Change change) {
    // The record is read and rewritten through the same open, so bytes the change leaves alone go
    // back as read.
    OpenOwnFile(kFile, kSettingsFileName, kSettingsLength);
    std::string record = ReadStationRecord(kFile, 1);
    change(record);
    WriteStationRecords(kFile, 1, record);
    CloseStationFile(kFile);
}

}  // namespace

std::string SettingsText(std::string_view field) {
    if (field.find('\0') != std::string_view::npos) return {};
    return common::TrimBlanks(field);
}

// Codes 1, 2 and 3 stay; 0, 4, 255 or a negative code give 1.
int ModeFromCode(int code) { return code >= 1 && code <= 3 ? code : 1; }

LookupSettings DecodeSettings(std::string_view record) {
    LookupSettings s;
    s.Path = SettingsText(common::BytesAt(record, kPathFirst, kPathWidth));
    s.FileName = SettingsText(common::BytesAt(record, kNameFirst, kNameWidth));
    s.Mode = ModeFromCode(common::ByteAt(record, kModeByte));
    return s;
}

void PutPathAndName(std::string& record, const std::string& path, const std::string& name) {
    common::PutTextAt(record, kPathFirst, path, kPathWidth);
    common::PutTextAt(record, kNameFirst, name, kNameWidth);
}

void PutMode(std::string& record, int mode) { common::PutByteAt(record, kModeByte, mode); }

std::string ReadSettingsRecord() {
    OpenOwnFile(kFile, kSettingsFileName, kSettingsLength);
    std::string record = ReadStationRecord(kFile, 1);
    CloseStationFile(kFile);
    return record;
}

void StorePathAndName(const std::string& path, const std::string& name) {
    update_settings([&](std::string& r) { PutPathAndName(r, path, name); });
}

void StoreMode(int mode) {
    update_settings([&](std::string& r) { PutMode(r, mode); });
}

}  // namespace lookup
