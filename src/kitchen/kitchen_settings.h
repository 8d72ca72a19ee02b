// The kitchen's settings file KITCHEN.DAT (80-byte records in the program's folder): the
// reader, the writer, and the kitchen record of the store file.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kitchen {

inline constexpr int kSettingsRecordBytes = 80;

struct KitchenSettings {
    std::string DataPath;           // record 1 bytes 1-80
    std::array<int, 21> Options{};  // record 2 bytes 1-20 -> slots 1-20; [0] unused
    std::string DataFileName;       // bytes 26-33
    std::string PrinterPort;        // bytes 34-58
    std::string KitchenSpareField;  // bytes 59-78
};

// The reader's rules over the file's first 160 bytes (missing bytes are zeros): DataPath
// trimmed, empty when record 1 holds a zero byte; the texts trimmed, then cleaned
// (CleanFieldText, kitchen form).
KitchenSettings DecodeKitchenSettings(std::string_view first160);
// The writer's image: 160 bytes; bytes 21-25 and 79-80 from record 1's padded image;
// byte 12 = colour_mode.
std::string EncodeKitchenSettings(const KitchenSettings& s, int colour_mode);
// Reads KITCHEN.DAT as file::Settings (created empty when missing, no handler) into the
// program state, counts a store name that fails the store-name check as empty, then
// ReadKitchenCodeRange.
void LoadKitchenSettings();
// Silent handler, ErrorFlag 0, the store file through OpenDataFile mode 1 (not created
// when missing) as file::StoreFile, record 9: range and extension by slot 13 (non-zero =
// kitchen 2); 32,32 -> 0,0. Disarms the silent handler before it returns.
void ReadKitchenCodeRange();
// Records 1-2 of KITCHEN.DAT in place (records beyond 2 kept), then synced to the disk.
void SaveKitchenSettings();

}  // namespace kitchen
