// The pole display's settings file (PATH.DAT as bytes): the folder, the mode, the colours
// and the font decoded from any bytes keep to the reader's rules, and stored back by the
// two writers decode as they were.
#include <cstdint>
#include <string>

#include "brimlet/path_dat.h"
#include "support/fuzz_console.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

constexpr std::array<int, 6> kDefaults{1, 2, 3, 4, 5, 6};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file = fuzz::bytes_of(data, size);
    const brimlet::PoleSettings s = brimlet::DecodePathFile(file, kDefaults);
    const std::string& folder = s.DataPath;
    require(folder.size() <= size_t(brimlet::kPathRecordLength) + 1);
    require(folder.find('\0') == std::string::npos);
    require(folder.empty() || (folder.front() != ' ' && folder.back() != ' '));
    require(s.FontFlag == 0 || s.FontFlag == 1);
    require(s.StoredMode >= 0 && s.StoredMode <= 255);
    bool all_zero = true;
    for (size_t k = 1; k <= 6; ++k) {
        require(s.BarColors[k] >= 0 && s.BarColors[k] <= 255);
        all_zero = all_zero && s.BarColors[k] == 0;
    }
    require(!all_zero);

    // The colour setup's save, then the folder entry's: each keeps what it does not own.
    constexpr size_t kRecord = brimlet::kPathRecordLength;
    std::string record1(file.substr(0, kRecord));
    record1.resize(kRecord, '\0');
    const std::string coloured = brimlet::WithColours(
        std::string(file.substr(std::min(size, kRecord), kRecord)), s.BarColors, s.FontFlag);
    require(brimlet::DecodePathFile(record1 + coloured, kDefaults) == s);
    brimlet::PoleSettings saved = s;
    saved.StoredMode = 0;
    const std::string path_saved =
        brimlet::PathRecord(folder) + brimlet::WithQuickStartCleared(coloured);
    require(brimlet::DecodePathFile(path_saved, kDefaults) == saved);
    return 0;
}
