// Fixture writer of the register monitor's settings file DOVRANE.DAT: 80-byte records,
// 1-15 register folders, 16 the register file name, 17-22 the panels' folders.
#pragma once

#include <array>
#include <string>

namespace testing_support {

struct MonitorSettingsImage {
    // Raw content of records 1-22 (index 0 unused), each padded with blanks to 80 bytes.
    std::array<std::string, 23> records{};
    long length = 22 * 80;  // bytes in the file (fewer: a short file)
};
std::string monitor_settings_bytes(const MonitorSettingsImage& spec);
void write_monitor_settings(const std::string& path, const MonitorSettingsImage& spec);

}  // namespace testing_support
