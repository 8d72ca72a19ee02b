// The reads of the open stock table by the viewer and the page editor's look-ups. The list,
// the search scans, [END], the vendor stock number look-up and the check of a typed stock
// number read the table a block of slots at a time, through the bounded reader: the file is
// opened, read and closed on a worker thread, and the program thread waits for the block as
// the layer's calls wait, until one bound (kShareBoundSeconds) after the share last answered
// one of its steps, the read itself among them. A slow share that answers each step is
// waited for; one that stops answering never freezes the station.
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "common/shared.h"
#include "common/stocktable.h"
#include "console/bounded/layer.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/state_registry.h"
#include "receive/disk_errors.h"
#include "receive/stock_viewer.h"

namespace receive::viewer {

namespace {

constexpr long long kLength = common::kStockRecordLength;

// The bytes the next read takes: set by the program thread before it asks for a read, taken
// by the worker when the read runs.
struct Range {
    std::mutex mu;
    long long offset = 0;
    size_t length = 0;
};

struct Reads {
    ViewerReads mode = ViewerReads::Bounded;
    std::shared_ptr<Range> range = std::make_shared<Range>();
    std::unique_ptr<con::BoundedReader> reader;
    int first = 0;          // the first slot of the block read last
    std::string bytes;      // its records, as many as the file held
    bool given_up = false;  // a read of this key was given up: the rest fail at once
};

Reads& reads() { return con::registered_state<Reads>(); }

con::BoundedReader& reader_of(Reads& r) {
    if (!r.reader) {
        std::shared_ptr<Range> range = r.range;
        con::BoundedTiming timing;
        timing.job_on_share = true;  // the block's read is a step on the share like the open
        r.reader = std::make_unique<con::BoundedReader>(
            [range](con::RangeReader& file, std::string& kept) {
                long long offset;
                size_t length;
                {
                    std::lock_guard lock(range->mu);
                    offset = range->offset;
                    length = range->length;
                }
                return file.read(offset, length, kept);
            },
            con::Create::NoCreate, timing);
    }
    return *r.reader;
}

// The stock table's name as common::OpenStockTable opened it.
std::string StockTablePath() {
    const common::Shared& s = common::shared();
    return (s.DataPath.empty() ? s.DataDrive : s.DataPath) + s.DataFileName + ".TBL";
}

// One try at the block: 0, or the error of the read (71 when it did not come in time).
int ReadBlock(Reads& r, long long offset, size_t length) {
    if (r.mode == ViewerReads::Direct) {
        int failed = 0;
        con::arm_silent(&failed);
        const bool read = con::file_read_at(common::kStockFile, offset, length, r.bytes);
        con::disarm_handler();
        return read ? 0 : con::last_error();
    }
    con::BoundedReader& reader = reader_of(r);
    const std::string path = StockTablePath();
    reader.wait(0);  // takes in what came since the last key
    // A read still out from an earlier key: the share has not answered yet.
    if (reader.answer(path).status == con::BoundedAnswer::Pending) return con::err::DiskNotReady;
    reader.forget();
    {
        std::lock_guard lock(r.range->mu);
        r.range->offset = offset;
        r.range->length = length;
    }
    reader.request(path);
    reader.wait_bounded();
    con::BoundedAnswer answer = reader.answer(path);
    if (answer.status != con::BoundedAnswer::Ready) return con::err::DiskNotReady;
    if (answer.error != 0) return answer.error;
    r.bytes = std::move(answer.bytes);
    return 0;
}

}  // namespace

void SetViewerReads(ViewerReads mode) { reads().mode = mode; }

void StartViewerKey() { reads().given_up = false; }

bool ReadSlots(int first, int count, ReadFailure told) {
    Reads& r = reads();
    r.first = first;
    r.bytes.clear();
    // A table that is not open is read slot by slot, as the record layer reports it.
    if (count <= 0 || !con::file_is_open(common::kStockFile)) return true;
    if (told == ReadFailure::Raised) {
        const int error = ReadBlock(r, static_cast<long long>(first) * kLength,
                                    static_cast<size_t>(count) * static_cast<size_t>(kLength));
        if (error == 0) return true;
        r.bytes.clear();
        con::raise_error(error, "GET " + StockTablePath());
        return false;
    }
    if (r.given_up) return false;
    const long long offset = static_cast<long long>(first) * kLength;
    const size_t length = static_cast<size_t>(count) * static_cast<size_t>(kLength);
    // The DISK ERROR dialog of the viewer's opening: 1 tries again; otherwise the slots read
    // as zero bytes and the viewer goes on.
    while (ReadBlock(r, offset, length) != 0) {
        r.bytes.clear();
        if (DiskErrorDialog() != 1) {
            r.given_up = true;
            return false;
        }
    }
    return true;
}

bool UseSlot(int slot) {
    if (!con::file_is_open(common::kStockFile))
        return con::get_record(common::kStockFile, static_cast<long>(slot) + 1);
    const Reads& r = reads();
    std::string& record = con::record_buffer(common::kStockFile);
    record.assign(static_cast<size_t>(kLength), '\0');
    const long long at = static_cast<long long>(slot - r.first) * kLength;
    if (slot < r.first || at >= static_cast<long long>(r.bytes.size())) return true;
    const size_t n = std::min(static_cast<size_t>(kLength), r.bytes.size() - size_t(at));
    r.bytes.copy(record.data(), n, size_t(at));
    return true;
}

bool ReadSlotRaising(int slot) { return ReadSlots(slot, 1, ReadFailure::Raised) && UseSlot(slot); }

}  // namespace receive::viewer
