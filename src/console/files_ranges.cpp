// Files by number: byte ranges of record files, read and written straight from and to the
// file, past the read-ahead block.
#include <cerrno>
#include <climits>

#include "console/files.h"
#include "console/files_table.h"

namespace con {

using namespace file_table;

namespace {

// One range call moves at most 16 MB, so the buffer read_fresh allocates stays bounded whatever
// length a caller passes.
constexpr size_t kMaxRangeLength = 16 * 1024 * 1024;

bool range_fits(long long offset, size_t length) {
    // A negative offset is refused. The last test keeps offset + length inside long long: offset
    // LLONG_MAX - 3 with length 8 is refused, since the end would wrap.
    return offset >= 0 && length <= kMaxRangeLength && offset <= LLONG_MAX - (long long)length;
}

// 0, or the error of reading (or writing) this range of the file.
int range_refusal(const OpenFile& f, long long offset, size_t length, bool write) {
    if (!range_fits(offset, length)) return err::IllegalFunctionCall;
    if (write ? !writable(f) : !readable(f)) return err::PathAccess;
    return 0;
}

bool read_range(OpenFile& f, long long offset, size_t length, std::string& out, int& code) {
    if ((code = range_refusal(f, offset, length, false))) return false;
    return read_fresh(f, offset, length, out, code);
}

bool write_range(OpenFile& f, long long offset, std::string_view bytes, int& code) {
    if ((code = range_refusal(f, offset, bytes.size(), true))) return false;
    // attach_for_write runs before the pwrite; when it fails, `code` holds its error and nothing
    // is written.
    if (!attach_for_write(f, code)) return false;
    return write_at(f.fd.get(), bytes.data(), bytes.size(), off_t(offset), code);
}

}  // namespace

namespace file_table {

bool read_fresh(OpenFile& f, long long offset, size_t length, std::string& out, int& code) {
    // The fresh read drops the read-ahead block and clears last_record. The next get_record then
    // needs last_record non-zero to count as sequential, so it cannot trust a stale block.
    drop_block(f);
    f.last_record = 0;
    out.clear();
    // A missing NoCreate file yields an empty `out` and success.
    if (!attach_missing(f)) return true;
    std::string bytes(length, '\0');
    ssize_t n = read_at(f.fd.get(), bytes.data(), length, off_t(offset));
    if (n < 0) {
        code = error_from_errno(errno);
        return false;
    }
    // read_at may stop early at the end of the file, and the result is cut to what came back. A
    // 100-byte file read at offset 90 for 20 bytes gives 10 bytes, not zero-filled.
    bytes.resize(size_t(n));
    out = std::move(bytes);
    return true;
}

}  // namespace file_table

bool file_read_at(int number, long long offset, size_t length, std::string& out) {
    // Takes::RecordFile makes on_open_file refuse text files. The statement name goes with any
    // error it raises.
    return on_open_file(number, "GET", Takes::RecordFile, [&](OpenFile& f, int& code) {
        return read_range(f, offset, length, out, code);
    });
}

bool file_write_at(int number, long long offset, std::string_view bytes) {
    return on_open_file(number, "PUT", Takes::RecordFile, [&](OpenFile& f, int& code) {
        return write_range(f, offset, bytes, code);
    });
}

}  // namespace con
