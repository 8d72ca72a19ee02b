// The start-up check of the order files: a store of the old layout (65 records a slot) is
// converted, and an oversized transfer file brings a warning that offers to delete it.
#include <string>

#include "common/datafile.h"
#include "common/keyreader.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "common/windows.h"
#include "console/bounded/layer.h"
#include "console/files.h"
#include "console/screen.h"
#include "kitchen/check_order_files.h"
#include "kitchen/order_store.h"
#include "kitchen/transfer_probe.h"

namespace kitchen {

namespace {

constexpr long kOldSlotRecords = 65;
constexpr long kOldLayoutMin = 400001, kOldLayoutMax = 499999;
constexpr long long kWarningAbove = 69999;
constexpr int kWarningLines = 14;

std::string ConversionName() { return common::shared().DataFileName + ".KTB"; }

// Length of a file opened for text input under the silent handler; 0 when it is missing.
long long TextLength(const std::string& path) {
    if (!con::file_open(file::OrderStore, path, con::OpenMode::Input)) return 0;
    const long long length = con::file_length(file::OrderStore);
    con::file_close(file::OrderStore);
    return length;
}

// The transfer file's length from the probe of the import passes, looked at afresh: a data
// folder that does not answer holds up the start no longer than a bounded open, and its
// file counts as missing.
long long TransferLength() {
    ForgetTransferProbe();
    const TransferProbe probe = ProbeTransferFile(con::kShareBoundSeconds);
    return probe.found && probe.identity ? probe.identity->size : 0;
}

// The converted image: each 65-record block of the old store as the first records of a
// 205-record block, the rest of the block spaces.
std::string ConvertedImage(const std::string& old_records) {
    std::string image;
    image.reserve(size_t(kSlots) * kRecordsPerSlot * kStoreRecordBytes);
    const std::string filler(size_t(kRecordsPerSlot - kOldSlotRecords) * kStoreRecordBytes, ' ');
    const size_t block = size_t(kOldSlotRecords) * kStoreRecordBytes;
    for (int k = 0; k < kSlots; ++k) {
        image.append(old_records, size_t(k) * block, block);
        image += filler;
    }
    return image;
}

// Writes the converted store from empty into the .KTB and renames it over the .KT2; on any
// failure the .KT2 stays as it was.
void ConvertOldLayout() {
    auto& sh = common::shared();
    std::string old_records;
    sh.ErrorFlag = 0;
    if (!OpenStoreFile()) return;
    const bool read = con::read_records(file::OrderStore, 1, kSlots * kOldSlotRecords, old_records);
    CloseStoreFile();
    if (!read) return;
    const std::string target = ConversionName();
    con::file_delete(target);  // a missing one is no failure here
    sh.ErrorFlag = 0;
    bool written =
        con::file_open(file::Conversion, target, con::OpenMode::Random, kStoreRecordBytes) &&
        con::write_records(file::Conversion, 1, ConvertedImage(old_records));
    written = written && con::file_sync(file::Conversion);
    con::file_close(file::Conversion);
    if (written && sh.ErrorFlag == 0 && con::file_rename_over(target, OrderStoreName())) return;
    con::file_delete(target);
}

void DrawWarning() {
    common::ClearScreenIn(15, 7);
    common::DrawShadowWindow(5, 6, 70, 16, 4, 15);
    common::text_restore("OrderFileWarning");
    for (int i = 0; i < kWarningLines; ++i) common::PutText(7 + i, 9, common::text_read());
}

// Deletes the transfer file under the update lock; a failure is ignored.
void DeleteTransferFile() {
    const std::string& ext = state().TransferExtension;
    const bool open = common::OpenDataFile(file::Transfer, 80, 4, ext, "", con::Create::NoCreate);
    common::arm_silent_handler();
    con::file_close(file::Transfer);
    if (open) con::file_delete(common::DataFilePath(ext, ""));
    common::CloseDataFile(file::Transfer, ext, "");
    common::disarm_handlers();
}

void WarnAboutTransferFile() {
    DrawWarning();
    for (;;) {
        common::GetKeyPolling(0);
        const int key = common::shared().KeyCode;
        if (key == common::keycode::Enter) return;
        if (key == common::keycode::Del) {
            DeleteTransferFile();
            return;
        }
    }
}

}  // namespace

void CheckOrderFiles() {
    common::arm_silent_handler();
    const long long store = TextLength(OrderStoreName());
    if (store >= kOldLayoutMin && store <= kOldLayoutMax) ConvertOldLayout();
    const long long transfer = TransferLength();
    if (transfer > kWarningAbove) WarnAboutTransferFile();
}

}  // namespace kitchen
