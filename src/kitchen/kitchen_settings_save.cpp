// kitchen/kitchen_settings.h, the writer: KITCHEN.DAT's records 1 and 2 rewritten in place.
#include <algorithm>

#include "common/shared.h"
#include "console/files.h"
#include "kitchen/kitchen_settings.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

constexpr char kSettingsFile[] = "KITCHEN.DAT";

// `text` left-aligned in `width` bytes of `record` from 1-based `first`, cut or padded.
void PutField(std::string& record, int first, int width, const std::string& text) {
    // The text is cut to `width`, then blank-padded: "ABC" in width 8 becomes "ABC" and five
    // blanks. The replace therefore swaps exactly `width` bytes and the record's length never
    // changes.
    std::string field = text.substr(0, static_cast<size_t>(width));
    field.resize(static_cast<size_t>(width), ' ');
    record.replace(static_cast<size_t>(first - 1), field.size(), field);
}

}  // namespace

std::string EncodeKitchenSettings(const KitchenSettings& s, int colour_mode) {
    std::string record1(kSettingsRecordBytes, ' ');
    PutField(record1, 1, kSettingsRecordBytes, s.DataPath);
    std::string record2 = record1;  // bytes 21-25 and 79-80 keep the PATH's image
    for (int n = 1; n <= 20; ++n)
        record2[static_cast<size_t>(n - 1)] =
            static_cast<char>(std::clamp(s.Options[static_cast<size_t>(n)], 0, 255));
    PutField(record2, 26, 8, s.DataFileName);
    PutField(record2, 34, 25, s.PrinterPort);
    PutField(record2, 59, 20, s.KitchenSpareField);
    // This is written after the options, so byte 12 always holds colour_mode, whatever option slot
    // 12 held.
    record2[11] = static_cast<char>(std::clamp(colour_mode, 0, 255));
    return record1 + record2;
}

void SaveKitchenSettings() {
    const auto& sh = common::shared();
    const State& st = state();
    KitchenSettings s;
    s.DataPath = sh.DataPath;
    std::copy_n(st.KitchenOptions.begin() + 1, 20, s.Options.begin() + 1);
    s.DataFileName = sh.DataFileName;
    s.PrinterPort = st.PrinterPort;
    s.KitchenSpareField = st.KitchenSpareField;
    const std::string image = EncodeKitchenSettings(s, sh.ColorMode);
    // When the open fails nothing is written and no error is shown. The 160-byte image lands as
    // records 1 and 2, and later records are untouched.
    if (con::file_open(file::Settings, kSettingsFile, con::OpenMode::Random,
                       kSettingsRecordBytes)) {
        con::write_records(file::Settings, 1, image);
        con::file_sync(file::Settings);
        con::file_close(file::Settings);
    }
}

}  // namespace kitchen
