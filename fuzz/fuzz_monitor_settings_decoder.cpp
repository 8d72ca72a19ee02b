// The monitor's settings file (DOVRANE.DAT as bytes): the folders and the register file
// name decoded from any bytes keep to the load's rules, and written back as the saves write
// them decode as they were.
#include <cstdint>
#include <string>

#include "monitor/settings_file.h"
#include "support/fuzz_console.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

void require_text(const std::string& text) {
    require(text.size() == 78 || (text.size() == 79 && text.back() == '\\'));
    require(text.find('\0') == std::string::npos);
}

// Written back as the saves write it, `text` reads as it was.
void require_saved_as_read(const std::string& text, bool keep_separator) {
    require(monitor::SettingsText(monitor::SettingsRecord(text), keep_separator) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const monitor::MonitorSettings s = monitor::DecodeMonitorSettings(fuzz::bytes_of(data, size));
    for (int n = 1; n <= monitor::kNameRecord; ++n) {
        require_text(s.RegisterPaths[n]);
        require(s.RegisterPaths[n].size() == 78);
        require_saved_as_read(s.RegisterPaths[n], false);
    }
    require(s.DataFileName.size() == 8);
    for (int k = 1; k <= monitor::kPanels; ++k) {
        require_text(s.WindowPaths[k]);
        require_saved_as_read(s.WindowPaths[k], true);
    }
    return 0;
}
