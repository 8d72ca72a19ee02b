// The page file's layout, its status check and the creation of a new inventory file.
#include "receive/page_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/bytes.h"
#include "common/clock_text.h"
#include "common/datafile.h"
#include "common/keyreader.h"
#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "common/windows.h"
#include "console/bounded/layer.h"
#include "console/console.h"
#include "receive/disk_errors.h"

namespace receive {

// ---- records --------------------------------------------------------------------------------

namespace {

void Ensure(std::string& buf, size_t size) {
    if (buf.size() < size) buf.resize(size, '\0');
}

}  // namespace

std::string WholeRecord(std::string data) {
    data.resize(kPageRecordBytes, '\0');
    return data;
}

int ReceivingPagesOf(long long file_bytes) {
    long long pages = file_bytes / kPageRecordBytes - 1;
    if (pages < 0) return 0;
    return pages > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                   : static_cast<int>(pages);
}

// ---- header --------------------------------------------------------------------------------

std::string PageFileHeaderRecord(bool inventory, const std::string& date,
                                 const std::string& time6) {
    std::string rec(kPageRecordBytes, '\0');
    // Inventory files write the date into a 12-byte field, receiving files into 10 bytes.
    common::PutTextAt(rec, kHeaderDateByte, date, inventory ? 12 : 10);
    common::PutTextAt(rec, kHeaderTimeByte, time6, 10);
    return rec;
}

std::string CountFileImage(const std::string& date, const std::string& time6) {
    std::string image(size_t(kCountFileBytes), '\0');
    const std::string header = PageFileHeaderRecord(true, date, time6);
    image.replace(0, header.size(), header);
    image.replace(header.size(), header.size(), header);
    return image;
}

std::string CreationTextOf(std::string_view header_record) {
    return common::TrimTrailingBlanks(common::BytesAt(header_record, kHeaderDateByte, 10)) + " " +
           common::TrimTrailingBlanks(common::BytesAt(header_record, kHeaderTimeByte, 10));
}

// ---- lines ---------------------------------------------------------------------------------

void PutPageLines(std::string& record, const LineStocks& stock, const LinePiecesArray& pieces) {
    Ensure(record, kPageRecordBytes);
    for (int x = 1; x <= kLinesPerPage; ++x) {
        const int at = kLinesByte + kPageLineBytes * (x - 1);
        common::PutDoubleAt(record, at, stock[size_t(x)]);
        common::PutInt32At(record, at + 8, pieces[size_t(x)]);
    }
}

void GetPageLines(std::string_view record, LineStocks& stock, LinePiecesArray& pieces) {
    stock.fill(0);
    pieces.fill(0);
    for (int x = 1; x <= kLinesPerPage; ++x) {
        const int at = kLinesByte + kPageLineBytes * (x - 1);
        stock[size_t(x)] = common::DoubleAt(record, at);
        pieces[size_t(x)] = common::Int32At(record, at + 8);
    }
}

void LoadPageLines(long record_number, bool table_open) {
    auto& st = state();
    st.LineText.fill("");
    std::string record;
    con::read_record(1, record_number, record);
    GetPageLines(record, st.LineStock, st.LinePieces);
    for (int k = 1; k <= kLinesPerPage; ++k) {
        if (!table_open || st.LineStock[size_t(k)] == 0) continue;
        if (common::FindStockRecord(st.LineStock[size_t(k)]) > 0)
            st.LineText[size_t(k)] = common::stock().StockFields.text(0);
    }
    con::file_close(1);
}

// ---- receiving page header fields ------------------------------------------------------------

void PutPageSummary(std::string& record, const PageSummary& s) {
    Ensure(record, kPageRecordBytes);
    common::PutInt32At(record, kInvoiceByte, s.invoice);
    common::PutInt32At(record, kPageNumberByte, s.page);
    common::PutTextAt(record, kVendorByte, s.vendor, kVendorWidth);
    common::PutTextAt(record, kSaveDateByte, s.date, 10);
    common::PutTextAt(record, kSaveTimeByte, s.time, 6);
}

PageSummary GetPageSummary(std::string_view record) {
    PageSummary s;
    s.invoice = common::Int32At(record, kInvoiceByte);
    s.page = common::Int32At(record, kPageNumberByte);
    s.vendor = common::BytesAt(record, kVendorByte, kVendorWidth);
    s.date = common::BytesAt(record, kSaveDateByte, 10);
    s.time = common::BytesAt(record, kSaveTimeByte, 6);
    return s;
}

int32_t HeaderNumberValue(const std::string& text) {
    double v = std::nearbyint(con::number_value(text));  // halves to even
    if (std::isnan(v)) return 0;
    v = std::clamp(v, double(std::numeric_limits<int32_t>::min()),
                   double(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(v);
}

// ---- the status check's reading -------------------------------------------------------------

PageFileStatus PageFileStatusOf(std::string_view record1, std::string_view record2,
                                long long length, bool inventory) {
    PageFileStatus status;
    status.FileCreatedText = CreationTextOf(record1);
    if (!inventory) {
        status.PagesInFile = ReceivingPagesOf(length);
        return status;
    }
    for (int n = 1; n <= kCountSlips; ++n) {
        const std::string_view rec = SlipFlagRecord(n) == 1 ? record1 : record2;
        if (common::ByteAt(rec, SlipFlagByte(n)) != 0) {
            status.SlipEntered[size_t(n)] = 1;
            ++status.PagesInFile;
        }
    }
    return status;
}

PageFileStatus DecodePageFileStatus(std::string_view file, bool inventory) {
    const auto record = [file](long r) {
        const size_t at = size_t(r - 1) * kPageRecordBytes;
        return at < file.size() ? file.substr(at, kPageRecordBytes) : std::string_view();
    };
    return PageFileStatusOf(record(1), record(2), static_cast<long long>(file.size()), inventory);
}

// ---- time text -----------------------------------------------------------------------------

void Clock12Text(std::string& text) { text = common::Clock12Of(con::time_text()); }

std::string PageFilePath() { return common::shared().DataPath + state().PageFileName; }

// ---- creation of an inventory file -----------------------------------------------------------

namespace {

// The count file is written in blocks of this many records (912 = 57 blocks).
constexpr int kCreateBlockRecords = 16;

void ClearProgressRows() {
    common::SetLook({15, 7}, {});
    con::screen().view_print(20, 24);
    con::cls_screen(2);
    con::screen().view_print();
}

// The first record a count file of `length` bytes lacks: 1 while either header record is
// not whole (both are written again), else the first record that is not whole.
long FirstMissingCountRecord(long long length) {
    const long whole =
        static_cast<long>(std::min<long long>(length, kCountFileBytes) / kPageRecordBytes);
    return whole < 2 ? 1 : whole + 1;
}

// Writes records `first` to 912 of the count file open as file 1 (792-byte records): the
// header into records 1 and 2, zero bytes into every slip record, with the countdown of
// the progress window.
bool WriteCountRecords(long first) {
    std::string time6;
    Clock12Text(time6);
    const std::string image = CountFileImage(con::date_text(), time6);
    long block_first = first;
    for (long r = first; r <= kCountFileRecords; ++r) {
        if (r > 2) {
            con::locate_cursor(21, 39);
            con::print_text(con::format_using("###", double(std::abs(r - 911))));
        }
        if (r % kCreateBlockRecords == 0 || r == kCountFileRecords) {
            const size_t from = size_t(block_first - 1) * kPageRecordBytes;
            const size_t bytes = size_t(r - block_first + 1) * kPageRecordBytes;
            if (!con::write_records(1, block_first, std::string_view(image).substr(from, bytes)))
                return false;
            block_first = r + 1;
        }
    }
    return true;
}

}  // namespace

bool CreateCountFile() {
    auto& st = state();
    // A failing open is reported through the result, for the caller's disk-error dialog.
    common::arm_silent_handler();
    bool ok = common::OpenDataFile(1, kPageRecordBytes, 4, st.PageExtension, "", con::Create::Yes,
                                   common::LiveHolder::WaitMore);
    // The open leaves no handler armed; every later step reports through its result.
    common::arm_silent_handler();
    const bool created = ok && con::file_created(1);
    // A file whose creation was cut short (the program ended half-way) is completed here;
    // a whole one, which another station may have made meanwhile, is left as it is.
    if (ok && con::file_length(1) < kCountFileBytes) {
        common::DrawShadowWindow(35, 20, 11, 3, 1, 0);
        ok = WriteCountRecords(FirstMissingCountRecord(con::file_length(1)));
        ok = ok && con::file_sync(1);
        ClearProgressRows();
    }
    if (!ok && created) {
        // A file this open made and could not write is removed (while the lock is held) so
        // the next check creates it afresh. A file that was there before stays.
        con::file_delete(PageFilePath());
    }
    common::CloseDataFile(1, st.PageExtension, "");
    common::disarm_handlers();
    return ok;
}

// ---- the status check ----------------------------------------------------------------------

namespace {

bool PageFileExists() {
    auto& sh = common::shared();
    common::arm_silent_handler();
    sh.ErrorFlag = 0;
    common::SetNormalColours();
    con::file_open_bounded(1, PageFilePath(), con::OpenMode::Input);
    con::file_close(1);
    common::disarm_handlers();
    return sh.ErrorFlag == 0;
}

void NoPageFile() {
    auto& st = state();
    st.FileCreatedText = "NO FILE";
    st.PagesInFile = 0;
    st.SlipEntered.fill(0);
}

}  // namespace

Step CheckPageFile() {
    auto& st = state();
    const bool inventory = state().InventoryMode != 0;
    bool created = false;
    // A count file cut short at its creation is completed before it is read.
    if (inventory && PageFileExists() && con::file_size(PageFilePath()) < kCountFileBytes &&
        !CreateCountFile())
        DiskErrorDialog();
    while (!PageFileExists()) {
        if (inventory && !created) {
            if (CreateCountFile()) {
                created = true;
                continue;
            }
            DiskErrorDialog();
        }
        NoPageFile();
        return Step::FileStatus;
    }

    common::GetKeyPolling(0);

    // Reads take no lock and run with no handler armed, as every reader of the file does.
    common::OpenDataFile(1, kPageRecordBytes, 1, st.PageExtension, "", con::Create::NoCreate);
    std::string record1, record2;
    con::read_record(1, 1, record1);
    const long long length = con::file_length(1);
    if (inventory) con::read_record(1, 2, record2);
    con::file_close(1);
    PageFileStatus status = PageFileStatusOf(record1, record2, length, inventory);
    st.FileCreatedText = std::move(status.FileCreatedText);
    st.PagesInFile = status.PagesInFile;
    if (inventory) st.SlipEntered = status.SlipEntered;
    return Step::FileStatus;
}

}  // namespace receive
