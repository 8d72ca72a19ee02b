// Reading KITCHEN.DAT and the store file's kitchen record.
#include "kitchen/kitchen_settings.h"

#include <cstdint>

#include "common/datafile.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/store_name.h"
#include "console/files.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

constexpr char kSettingsFile[] = "KITCHEN.DAT";
constexpr long kKitchenRecord = 9;  // the store file's record of the kitchens' code ranges

// Bytes first..last (1-based) of a record, trimmed of blanks at both ends, then cleaned.
std::string CleanedField(std::string_view record, size_t first, size_t last) {
    // Takes bytes first..last inclusive, so a field of 26-33 is substr(25, 8), eight bytes. The
    // record must be at least `last` bytes long; DecodeKitchenSettings pads both records to 80
    // first, so this holds there.
    std::string text = common::TrimBlanks(record.substr(first - 1, last - first + 1));
    common::CleanFieldText(text, common::CleanForm::TrimTrailing);
    return text;
}

// The 1-based byte is read as unsigned, so a byte above 127 gives 128-255 and never a negative
// code.
int ByteCode(std::string_view record, size_t at) { return static_cast<uint8_t>(record[at - 1]); }

}  // namespace

KitchenSettings DecodeKitchenSettings(std::string_view first160) {
    // Cut or zero-padded to exactly 160 bytes, so a short or missing file decodes as zeros: every
    // option reads 0, and record 1 then holds a zero byte.
    std::string bytes(first160.substr(0, 2 * kSettingsRecordBytes));
    bytes.resize(2 * kSettingsRecordBytes, '\0');
    const std::string_view record1 = std::string_view(bytes).substr(0, kSettingsRecordBytes);
    const std::string_view record2 = std::string_view(bytes).substr(kSettingsRecordBytes);

    KitchenSettings s;
    // Any zero byte in record 1 leaves DataPath empty. This includes the padding of a file shorter
    // than 80 bytes.
    if (record1.find('\0') == std::string_view::npos) s.DataPath = common::TrimBlanks(record1);
    // Option slot k takes byte k of record 2, for k from 1 to 20; slot 0 stays unused.
    for (int k = 1; k <= 20; ++k)
        s.Options[static_cast<size_t>(k)] = ByteCode(record2, static_cast<size_t>(k));
    s.DataFileName = CleanedField(record2, 26, 33);
    s.PrinterPort = CleanedField(record2, 34, 58);
    s.KitchenSpareField = CleanedField(record2, 59, 78);
    return s;
}

void LoadKitchenSettings() {
    std::string first160;
    // If the open fails, first160 stays empty and the decode yields all-default settings. The
    // close below runs either way.
    if (con::file_open(file::Settings, kSettingsFile, con::OpenMode::Random,
                       kSettingsRecordBytes)) {
        std::string record;
        for (long r = 1; r <= 2; ++r) {
            record.clear();
            con::read_record(file::Settings, r, record);
            // Each record is zero-padded to 80 bytes, so record 2 always begins at offset 80 even
            // when a read returns fewer bytes.
            record.resize(kSettingsRecordBytes, '\0');
            first160 += record;
        }
    }
    con::file_close(file::Settings);

    const KitchenSettings s = DecodeKitchenSettings(first160);
    common::Shared& sh = common::shared();
    State& st = state();
    sh.DataPath = s.DataPath;
    for (int k = 1; k <= 20; ++k)
        st.KitchenOptions[static_cast<size_t>(k)] = s.Options[static_cast<size_t>(k)];
    // A name that could lead the program's file names elsewhere is no store name.
    sh.DataFileName = common::IsStoreName(s.DataFileName) ? s.DataFileName : "";
    st.PrinterPort = s.PrinterPort;
    st.KitchenSpareField = s.KitchenSpareField;
    // The colour look follows the saved colour option from here on.
    sh.ColorMode = st.KitchenOptions[opt::Colour];
    ReadKitchenCodeRange();
}

void ReadKitchenCodeRange() {
    common::Shared& sh = common::shared();
    State& st = state();
    sh.ErrorFlag = 0;
    common::arm_silent_handler();
    const bool kitchen2 = st.KitchenOptions[opt::KitchenNumber] != 0;
    std::string record;
    // A missing store file reads as zero bytes and is not left behind.
    if (common::OpenDataFile(file::StoreFile, 80, 1, ".POS", "", con::Create::NoCreate) &&
        con::read_record(file::StoreFile, kKitchenRecord, record)) {
        record.resize(80, '\0');
        // Kitchen 2 reads bytes 68-69 and the other kitchen bytes 70-71. If the open or the read
        // fails, KitchenCodeRange keeps the value it had before.
        int first = ByteCode(record, kitchen2 ? 68 : 70);
        int last = ByteCode(record, kitchen2 ? 69 : 71);
        if (first == 32 && last == 32) first = last = 0;
        st.KitchenCodeRange = {first, last};
    }
    // The extension is chosen from the kitchen number whether or not the record could be read.
    st.TransferExtension = kitchen2 ? ".KT1" : ".KIT";
    common::CloseDataFile(file::StoreFile, ".POS", "");
    common::disarm_handlers();
}

}  // namespace kitchen
