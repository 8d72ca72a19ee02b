// Files by number: record files, with the read-ahead block of sequential record reads.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include "console/files.h"
#include "console/files_table.h"

namespace con {

using namespace file_table;

namespace {

bool record_offset(const OpenFile& f, long record, off_t& offset) {
    // Record 1 starts at offset 0, and a record below 1 fails. The division test stops (record -
    // 1) * reclen from overflowing. With reclen 128, record 3 starts at 256.
    if (record < 1 || record - 1 >= LLONG_MAX / f.reclen) return false;
    offset = off_t(record - 1) * f.reclen;
    return true;
}

// 0, or the error of reading (or writing) record `record` of the file; `offset` is where the
// record starts.
int record_refusal(const OpenFile& f, long record, bool write, off_t& offset) {
    if (!record_offset(f, record, offset)) return err::BadRecordNumber;
    if (write ? !writable(f) : !readable(f)) return err::PathAccess;
    return 0;
}

// Reads record `record` into `out`; false with the error number in `code` on failure
// (then `out` is unchanged).
bool read_record_into(OpenFile& f, long record, std::string& out, int& code) {
    off_t offset;
    if ((code = record_refusal(f, record, false, offset))) return false;
    const size_t len = size_t(f.reclen);
    // Sequential is decided from the previous last_record before it is overwritten. Record 5 after
    // record 4 is sequential; record 5 after a fresh range read (last_record 0) is not.
    bool sequential = f.last_record != 0 && record == f.last_record + 1;
    f.last_record = record;
    // With the file missing, the record reads as zero bytes and counts as incomplete, so file_eof
    // reports true.
    if (!attach_missing(f)) {
        out.assign(len, '\0');
        f.last_incomplete = true;
        return true;
    }

    // A random read skips the block and does one read into scratch. With reclen 128 and 50 bytes
    // left, n is 50, the other 78 bytes are zeroed and the record is incomplete.
    if (!sequential) {
        drop_block(f);
        f.scratch.resize(len);
        ssize_t n = read_at(f.fd.get(), f.scratch.data(), len, offset);
        if (n < 0) {
            code = error_from_errno(errno);
            return false;
        }
        std::memset(f.scratch.data() + n, 0, len - size_t(n));
        f.last_incomplete = size_t(n) < len;
        out.assign(f.scratch);
        return true;
    }

    bool inside = f.block_valid && offset >= f.block_start &&
                  offset + off_t(len) <= f.block_start + off_t(f.block_len);
    if (!inside) {
        // The block is at least one record and at least next_block_size. It is reallocated only
        // when it must grow, so a smaller refill reuses it.
        size_t size = std::max(f.next_block_size, len);
        if (f.block_capacity < size) {
            f.block = std::make_unique_for_overwrite<char[]>(size);
            f.block_capacity = size;
        }
        ssize_t n = read_at(f.fd.get(), f.block.get(), size, offset);
        if (n < 0) {
            // A failed refill drops the block so no half-read data is served later.
            drop_block(f);
            code = error_from_errno(errno);
            return false;
        }
        f.block_valid = true;
        f.block_start = offset;
        f.block_len = size_t(n);
        // Each refill doubles the next block size, capped at kMaxBlock, so long sequential scans
        // make fewer read calls.
        f.next_block_size = std::min(f.next_block_size * 2, kMaxBlock);
    }
    size_t at = size_t(offset - f.block_start);
    // `have` is 0 when the record starts past the bytes the block got at the end of the file. With
    // block_start 0, block_len 300 and record 3 at 256, have is 44 and 84 bytes are zeroed.
    size_t have = at < f.block_len ? std::min(len, f.block_len - at) : 0;
    out.resize(len);
    std::memcpy(out.data(), f.block.get() + at, have);
    std::memset(out.data() + have, 0, len - have);
    f.last_incomplete = have < len;
    return true;
}

// Writes `records` whole records from `record` in one write: `data` cut or padded with
// zero bytes to that length.
bool write_record_from(OpenFile& f, long record, std::string_view data, int& code,
                       long records = 1) {
    off_t offset;
    if ((code = record_refusal(f, record, true, offset))) return false;
    if (!attach_for_write(f, code)) return false;
    // Exactly reclen * records bytes are written. Longer data is cut, so 200 bytes given for one
    // 128-byte record write only the first 128. Shorter data is padded in scratch.
    const size_t len = size_t(f.reclen) * size_t(records);
    const char* bytes = data.data();
    if (data.size() < len) {
        f.scratch.assign(data);
        f.scratch.resize(len, '\0');
        bytes = f.scratch.data();
    }
    return write_at(f.fd.get(), bytes, len, offset, code);
}

// The limit is in bytes. Dividing by reclen gives the most records, e.g. 524288 records of 128
// bytes.
constexpr long kMaxRecordsRead = 64L * 1024 * 1024;  // bytes in one read_records call

// `count` records from `first` in one pread loop; false with the error in `code`.
bool read_records_into(OpenFile& f, long first, long count, std::string& out, int& code) {
    off_t offset;
    if (count < 0 || count > kMaxRecordsRead / f.reclen) {
        code = err::BadRecordNumber;
        return false;
    }
    if ((code = record_refusal(f, first, false, offset))) return false;
    const size_t size = size_t(count) * size_t(f.reclen);
    if (!read_fresh(f, offset, size, out, code)) return false;
    // read_fresh returns only the bytes present. The shortfall marks the read incomplete before
    // zero padding brings `out` to the full size.
    f.last_incomplete = out.size() < size;
    out.resize(size, '\0');
    return true;
}

}  // namespace

bool get_record(int number, long record) {
    return on_open_file(number, "GET", Takes::RecordFile, [&](OpenFile& f, int& code) {
        return read_record_into(f, record, f.record, code);
    });
}

bool put_record(int number, long record) {
    return on_open_file(number, "PUT", Takes::RecordFile, [&](OpenFile& f, int& code) {
        return write_record_from(f, record, f.record, code);
    });
}

std::string& record_buffer(int number) {
    static std::string none;
    std::string* buffer = &none;
    on_open_file(number, "FIELD", Takes::AnyFile, [&](OpenFile& f, int&) {
        buffer = &f.record;
        return true;
    });
    // When the number is not open the callback never ran, and the shared static buffer is
    // returned. It is emptied each time so nothing a caller wrote into it earlier shows up.
    if (buffer == &none) none.clear();
    return *buffer;
}

bool read_record(int number, long record, std::string& out) {
    return on_open_file(number, "GET", Takes::RecordFile, [&](OpenFile& f, int& code) {
        return read_record_into(f, record, out, code);
    });
}

bool write_record(int number, long record, std::string_view data) {
    return on_open_file(number, "PUT", Takes::RecordFile, [&](OpenFile& f, int& code) {
        return write_record_from(f, record, data, code);
    });
}

bool read_records(int number, long first, long count, std::string& out) {
    return on_open_file(number, "GET", Takes::RecordFile, [&](OpenFile& f, int& code) {
        return read_records_into(f, first, count, out, code);
    });
}

bool write_records(int number, long first, std::string_view data) {
    return on_open_file(number, "PUT", Takes::RecordFile, [&](OpenFile& f, int& code) {
        // Empty data writes nothing and succeeds without checking `first`.
        if (data.empty()) return true;
        // The record count is rounded up: 300 bytes with reclen 128 make 3 records, the last
        // padded by 84 zero bytes.
        const long records = long((data.size() + size_t(f.reclen) - 1) / size_t(f.reclen));
        return write_record_from(f, first, data, code, records);
    });
}

long record_count(int number) {
    long count = 0;
    on_open_file(number, "LOF", Takes::AnyFile, [&](OpenFile& f, int& code) {
        // Pending text output is flushed first so the length includes it. The count rounds down,
        // so 300 bytes with reclen 128 give 2.
        if (is_text_output(f) && (code = flush_text(f))) return false;
        count = long(length_of(f) / f.reclen);
        return true;
    });
    return count;
}

int record_length(int number) {
    // It stays 0 when the number is not open.
    int length = 0;
    on_open_file(number, "LEN", Takes::AnyFile, [&](OpenFile& f, int&) {
        length = f.reclen;
        return true;
    });
    return length;
}

}  // namespace con
