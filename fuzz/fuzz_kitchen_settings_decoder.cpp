// The kitchen's settings file (KITCHEN.DAT as bytes): the data folder, the option slots and
// the texts decoded from any bytes keep to the reader's rules, and the folder and the
// options written back by the save decode as they were.
#include <cstdint>
#include <string>

#include "kitchen/kitchen_settings.h"
#include "support/fuzz_console.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

void require_text(const std::string& text, size_t width) {
    require(text.size() <= width);
    require(text.find('\0') == std::string::npos);
    require(text.empty() || text.back() != ' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kitchen::KitchenSettings s = kitchen::DecodeKitchenSettings(fuzz::bytes_of(data, size));
    require(s.DataPath.size() <= size_t(kitchen::kSettingsRecordBytes));
    require(s.DataPath.find('\0') == std::string::npos);
    require(s.DataPath.empty() || (s.DataPath.front() != ' ' && s.DataPath.back() != ' '));
    for (size_t k = 1; k <= 20; ++k) require(s.Options[k] >= 0 && s.Options[k] <= 255);
    require_text(s.DataFileName, 8);
    require_text(s.PrinterPort, 25);
    require_text(s.KitchenSpareField, 20);

    const kitchen::KitchenSettings again =
        kitchen::DecodeKitchenSettings(kitchen::EncodeKitchenSettings(s, s.Options[12]));
    require(again.DataPath == s.DataPath && again.Options == s.Options);
    return 0;
}
