// The price lookup station's settings record (LOOKUP.DAT as bytes): PATH, FILENAME and the
// mode decoded from any bytes keep to the reader's rules, and PATH and FILENAME stored back
// decode as they were.
#include <cstdint>
#include <string>

#include "lookup/settings_file.h"
#include "support/fuzz_console.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view record = fuzz::bytes_of(data, size);
    const lookup::LookupSettings settings = lookup::DecodeSettings(record);
    require(settings.Mode >= 1 && settings.Mode <= 3);
    std::string stored(record);
    lookup::PutPathAndName(stored, settings.Path, settings.FileName);
    const lookup::LookupSettings again = lookup::DecodeSettings(stored);
    require(again.Path == settings.Path && again.FileName == settings.FileName);
    return 0;
}
