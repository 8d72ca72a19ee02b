#include "lookup/stock_access.h"

#include <algorithm>

#include "common/datafile.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "common/storefile.h"
#include "console/files.h"
#include "console/state_registry.h"
#include "lookup/station_files.h"

namespace lookup {

namespace {

// The vendor scan's view of the table, and the slots it reads at once (120 KB).
constexpr int kScanFile = 3;
constexpr int kScanSlots = 1024;

// Whether file 2 is open and readable: a table whose open or a read failed is not read
// again, so it gives no further error boxes.
bool& table_open() {
    static bool open = false;
    return open;
}

// Whether the last load of the index read the table's header and the index.
bool& index_read() {
    static bool read = false;
    return read;
}

[[maybe_unused]] const bool kStateRegistered = con::register_state(con::StateGroup::Program, [] {
    table_open() = false;
    index_read() = false;
});

// The place a failed step of `file` names in the error box: its open, or a read of it.
std::string FailedPlace(int file, const std::string& extension) {
    return (con::file_is_open(file) ? "GET " : "OPEN ") + common::DataFilePath(extension, "");
}

// The index as one record of `slots` bytes, read in one go; under the silent handler, so a
// missing index reads as zero bytes, and so does one that cannot be read (false; with
// Report::Yes the error box says so).
bool load_index(int slots, Report report) {
    common::StockState& st = common::stock();
    common::Shared& sh = common::shared();
    sh.ErrorFlag = 0;
    common::arm_silent_handler();
    common::OpenDataFile(kFile, std::max(slots, 1), 1, ".IDX", "", con::Create::NoCreate);
    common::ReadIndexText(kFile, slots, common::stock_options().IndexFill, st.StockIndexText);
    common::disarm_handlers();
    const bool read = sh.ErrorFlag == 0;
    if (!read && report == Report::Yes) ReportQuietFailure(FailedPlace(kFile, ".IDX"));
    common::arm_silent_handler();
    con::file_close(kFile);
    common::disarm_handlers();
    return read;
}

}  // namespace

int LoadLookupIndex(int capacity_code, Report report) {
    const int capacity = common::StoreCapacity(capacity_code);
    const bool table_read = OpenLookupStockTable(report);
    const int table_slots = common::stock().StockSlots;
    CloseLookupStockTable();
    const int slots = std::min(table_slots, capacity);
    // One box for one load: an index read after a table that failed is not reported.
    const bool read = load_index(slots, table_read ? report : Report::No);
    index_read() = table_read && read;
    return slots;
}

bool LookupIndexRead() { return index_read(); }

bool OpenLookupStockTable(Report report) {
    // Under the silent handler (the station has no disk-error dialog); not created when
    // missing, header read for the slot count. A missing table opens as one of no bytes.
    common::Shared& sh = common::shared();
    sh.ErrorFlag = 0;
    table_open() = common::OpenStockTable() && sh.ErrorFlag == 0;
    if (table_open()) return true;
    if (report == Report::Yes) ReportQuietFailure(FailedPlace(common::kStockFile, ".TBL"));
    return false;
}

bool ReadStockSlot(int slot) {
    if (!table_open()) return false;
    if (con::get_record(common::kStockFile, static_cast<long>(slot) + 1)) return true;
    table_open() = false;
    return false;
}

bool ScanStockSlots(int last, const std::function<bool(int slot, std::string_view record)>& visit) {
    if (!table_open()) return false;
    constexpr int kLength = common::kStockRecordLength;
    // Record j of the scan file holds slots (j - 1) x kScanSlots ... ; slot 0 is the header.
    if (!common::OpenDataFile(kScanFile, kLength * kScanSlots, 1, ".TBL", "",
                              con::Create::NoCreate)) {
        con::file_close(kScanFile);
        table_open() = false;
        return false;
    }
    std::string block;
    bool read = true;
    for (long j = 1; read; ++j) {
        const long first = (j - 1) * kScanSlots;
        if (first > last) break;
        read = con::read_record(kScanFile, j, block);
        for (long k = 0; read && k < kScanSlots; ++k) {
            const long slot = first + k;
            if (slot == 0) continue;
            if (slot > last) break;
            const std::string_view record(block.data() + k * kLength, kLength);
            if (!visit(static_cast<int>(slot), record)) {
                con::file_close(kScanFile);
                return true;
            }
        }
    }
    con::file_close(kScanFile);
    if (!read) table_open() = false;
    return read;
}

void CloseLookupStockTable() {
    con::file_close(common::kStockFile);
    table_open() = false;
}

}  // namespace lookup
