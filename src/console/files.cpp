// Files by number: the table of open files, record files with their read-ahead block, and
// text input and output.
#include "console/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>

#include "console/dospath.h"
#include "console/errors.h"
#include "console/fs_host.h"
#include "console/state_registry.h"

namespace con {
namespace {

constexpr size_t kFirstBlock = 16 * 1024;  // read-ahead of a new sequential run
constexpr size_t kMaxBlock = 256 * 1024;   // grows to this while the run goes on
constexpr size_t kTextChunk = 64 * 1024;   // text input and output buffers
constexpr int kMaxRecordLength = 1 << 20;

struct OpenFile {
    int fd = -1;  // -1 only for a NoCreate record file that did not exist at the open
    OpenMode mode = OpenMode::Input;
    Access access = Access::ReadWrite;
    int reclen = 128;
    std::string host;
    std::string dos;
    std::string record;            // the record buffer
    std::string scratch;           // one record read straight from the file
    bool last_incomplete = false;  // the last record read was past the end or short
    bool created = false;          // this open (or the first write) made the file
    bool folder_synced = false;    // the folder was synced since the file was created

    // Read-ahead of sequential record reads: bytes [block_start, block_start + block_len).
    // Left uninitialized: only the bytes a read put there are ever taken from it.
    std::unique_ptr<char[]> block;
    size_t block_capacity = 0;
    bool block_valid = false;
    off_t block_start = 0;
    size_t block_len = 0;
    size_t next_block_size = kFirstBlock;
    long last_record = 0;  // last record read, 0 after the open or a write

    // Text input: bytes read from the file, not yet taken.
    std::string in;
    size_t in_pos = 0;
    int in_errno = 0;
    // Text output not yet written.
    std::string out;
};

std::recursive_mutex files_mutex;
std::array<std::unique_ptr<OpenFile>, kMaxFileNumber + 1> files;
long long read_calls = 0;

bool fail(int code, const std::string& place) {
    raise_error(code, place);
    return false;
}

std::string place_of(const char* op, int number) {
    return std::string(op) + " #" + std::to_string(number);
}

OpenFile* find(int number) {
    if (number < 1 || number > kMaxFileNumber) return nullptr;
    return files[number].get();
}

// ---- record files ----

bool writable(const OpenFile& f) { return f.access != Access::Read; }
bool readable(const OpenFile& f) { return f.access != Access::Write; }

int access_flags(Access access) {
    switch (access) {
        case Access::Read: return O_RDONLY;
        case Access::Write: return O_WRONLY;
        case Access::ReadWrite: break;
    }
    return O_RDWR;
}

Access access_of(OpenMode mode, Access access) {
    return mode == OpenMode::Input    ? Access::Read
           : mode == OpenMode::Random ? access
                                      : Access::Write;
}

// Opens a record file; with `create`, notes whether this open made the file. The create is
// exclusive first, so a file that another process made meanwhile is never taken for ours.
int open_record_fd(const std::string& host, int flags, Create create, bool& created) {
    if (create == Create::NoCreate) return open(host.c_str(), flags);
    for (int tries = 0; tries < 3; ++tries) {
        int fd = open(host.c_str(), flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            created = true;
            return fd;
        }
        if (errno != EEXIST) return -1;
        fd = open(host.c_str(), flags);
        if (fd >= 0 || errno != ENOENT) return fd;  // ENOENT: removed again meanwhile
    }
    return open(host.c_str(), flags | O_CREAT, 0666);
}

// 0, or error 75 when what `opened` holds is no file that `mode` takes (input and record
// files must be regular files, output files must not be folders): its descriptor is then
// closed.
int refusal_of(OpenMode mode, HostOpen& opened) {
    if (opened.fd < 0) return 0;
    const bool reads = mode == OpenMode::Input || mode == OpenMode::Random;
    if (reads ? opened.regular : !opened.folder) return 0;
    close(opened.fd);
    opened.fd = -1;
    return err::PathAccess;
}

// A NoCreate file that was missing at the open: looks again whether it exists by now.
// Returns false when it still does not exist (or is no regular file).
bool attach_missing(OpenFile& f) {
    if (f.fd >= 0) return true;
    HostOpen opened = open_host_file(f.host, OpenMode::Random, f.access, Create::NoCreate);
    refusal_of(OpenMode::Random, opened);
    f.fd = opened.fd;
    return f.fd >= 0;
}

void drop_block(OpenFile& f) {
    f.block_valid = false;
    f.next_block_size = kFirstBlock;
}

ssize_t read_at(int fd, char* buf, size_t size, off_t offset) {
    return read_fully_at(fd, buf, size, offset, &read_calls);
}

bool record_offset(const OpenFile& f, long record, off_t& offset) {
    if (record < 1 || record - 1 >= LLONG_MAX / f.reclen) return false;
    offset = off_t(record - 1) * f.reclen;
    return true;
}

// Reads record `record` into `out`; false with the error number in `code` on failure
// (then `out` is unchanged).
bool read_record_into(OpenFile& f, long record, std::string& out, int& code) {
    off_t offset;
    if (!record_offset(f, record, offset)) {
        code = err::BadRecordNumber;
        return false;
    }
    if (!readable(f)) {
        code = err::PathAccess;
        return false;
    }
    const size_t len = size_t(f.reclen);
    bool sequential = f.last_record != 0 && record == f.last_record + 1;
    f.last_record = record;
    if (!attach_missing(f)) {
        out.assign(len, '\0');
        f.last_incomplete = true;
        return true;
    }

    if (!sequential) {
        drop_block(f);
        f.scratch.resize(len);
        ssize_t n = read_at(f.fd, f.scratch.data(), len, offset);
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
        size_t size = std::max(f.next_block_size, len);
        if (f.block_capacity < size) {
            f.block = std::make_unique_for_overwrite<char[]>(size);
            f.block_capacity = size;
        }
        ssize_t n = read_at(f.fd, f.block.get(), size, offset);
        if (n < 0) {
            drop_block(f);
            code = error_from_errno(errno);
            return false;
        }
        f.block_valid = true;
        f.block_start = offset;
        f.block_len = size_t(n);
        f.next_block_size = std::min(f.next_block_size * 2, kMaxBlock);
    }
    size_t at = size_t(offset - f.block_start);
    size_t have = at < f.block_len ? std::min(len, f.block_len - at) : 0;
    out.resize(len);
    std::memcpy(out.data(), f.block.get() + at, have);
    std::memset(out.data() + have, 0, len - have);
    f.last_incomplete = have < len;
    return true;
}

// Ready to write: the read-ahead block dropped, a missing NoCreate file created.
bool attach_for_write(OpenFile& f, int& code) {
    drop_block(f);
    f.last_record = 0;
    if (f.fd >= 0) return true;
    HostOpen opened = open_host_file(f.host, OpenMode::Random, f.access, Create::Yes);
    if (opened.fd >= 0) code = refusal_of(OpenMode::Random, opened);
    else code = opened.error;
    f.fd = opened.fd;
    f.created = opened.created;
    return f.fd >= 0;
}

// pwrite of all `size` bytes at `offset`; false with the error number in `code`.
bool write_at(int fd, const char* bytes, size_t size, off_t offset, int& code) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, bytes + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            code = n < 0 ? error_from_errno(errno) : err::DiskFull;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Writes `records` whole records from `record` in one write: `data` cut or padded with
// zero bytes to that length.
bool write_record_from(OpenFile& f, long record, std::string_view data, int& code,
                       long records = 1) {
    off_t offset;
    if (!record_offset(f, record, offset)) {
        code = err::BadRecordNumber;
        return false;
    }
    if (!writable(f)) {
        code = err::PathAccess;
        return false;
    }
    if (!attach_for_write(f, code)) return false;
    const size_t len = size_t(f.reclen) * size_t(records);
    const char* bytes = data.data();
    if (data.size() < len) {
        f.scratch.assign(data);
        f.scratch.resize(len, '\0');
        bytes = f.scratch.data();
    }
    return write_at(f.fd, bytes, len, offset, code);
}

// ---- byte ranges ----

constexpr size_t kMaxRangeLength = 16 * 1024 * 1024;

bool range_fits(long long offset, size_t length) {
    return offset >= 0 && length <= kMaxRangeLength && offset <= LLONG_MAX - (long long)length;
}

// 0, or the error of reading (or writing) this range of the file.
int range_refusal(const OpenFile& f, long long offset, size_t length, bool write) {
    if (!range_fits(offset, length)) return err::IllegalFunctionCall;
    if (write ? !writable(f) : !readable(f)) return err::PathAccess;
    return 0;
}

// Reads straight from the file, so the next record read never takes a block older than
// this read.
// Up to `length` bytes at `offset` in one pread loop, fewer at the end of the file, "" for a
// missing NoCreate file; never from the read-ahead block, which is dropped.
bool read_fresh(OpenFile& f, long long offset, size_t length, std::string& out, int& code) {
    drop_block(f);
    f.last_record = 0;
    out.clear();
    if (!attach_missing(f)) return true;
    std::string bytes(length, '\0');
    ssize_t n = read_at(f.fd, bytes.data(), length, off_t(offset));
    if (n < 0) {
        code = error_from_errno(errno);
        return false;
    }
    bytes.resize(size_t(n));
    out = std::move(bytes);
    return true;
}

bool read_range(OpenFile& f, long long offset, size_t length, std::string& out, int& code) {
    if ((code = range_refusal(f, offset, length, false))) return false;
    return read_fresh(f, offset, length, out, code);
}

bool write_range(OpenFile& f, long long offset, std::string_view bytes, int& code) {
    if ((code = range_refusal(f, offset, bytes.size(), true))) return false;
    if (!attach_for_write(f, code)) return false;
    return write_at(f.fd, bytes.data(), bytes.size(), off_t(offset), code);
}

long long length_of(OpenFile& f) {
    if (!attach_missing(f)) return 0;
    struct stat st;
    return fstat(f.fd, &st) == 0 ? (long long)st.st_size : 0;
}

// ---- text files ----

bool is_text_input(const OpenFile& f) { return f.mode == OpenMode::Input; }
bool is_text_output(const OpenFile& f) {
    return f.mode == OpenMode::Output || f.mode == OpenMode::Append;
}

// The next byte of text input, or -1 at the end (or on a read error, noted in in_errno).
int peek(OpenFile& f) {
    if (f.in_pos < f.in.size()) return (unsigned char)f.in[f.in_pos];
    f.in.clear();
    f.in_pos = 0;
    f.in.resize(kTextChunk);
    ssize_t n;
    do {
        ++read_calls;
        n = read(f.fd, f.in.data(), kTextChunk);
    } while (n < 0 && errno == EINTR);
    if (n < 0) f.in_errno = errno;
    f.in.resize(n > 0 ? size_t(n) : 0);
    return n > 0 ? (unsigned char)f.in[0] : -1;
}

void take(OpenFile& f) { ++f.in_pos; }

bool is_line_end(int c) { return c == '\r' || c == '\n'; }

// Takes a line end (CR LF, LF or CR) when one follows.
void take_line_end(OpenFile& f) {
    int c = peek(f);
    if (c == '\r') {
        take(f);
        if (peek(f) == '\n') take(f);
    } else if (c == '\n') {
        take(f);
    }
}

// Takes the comma or line end that ends an item.
void take_item_end(OpenFile& f) {
    if (peek(f) == ',') take(f);
    else take_line_end(f);
}

int text_read_error(OpenFile& f) {
    int e = f.in_errno;
    f.in_errno = 0;
    return e ? error_from_errno(e) : err::InputPastEnd;
}

bool read_item(OpenFile& f, std::string& out, int& code) {
    if (f.in_errno) {  // kept from an end test
        code = text_read_error(f);
        return false;
    }
    int c;
    while ((c = peek(f)) == ' ' || c == '\t' || is_line_end(c)) take(f);
    if (c < 0) {
        code = text_read_error(f);
        return false;
    }
    std::string item;
    if (c == '"') {
        take(f);
        while ((c = peek(f)) >= 0 && c != '"') {
            item += char(c);
            take(f);
        }
        if (c == '"') take(f);
        while ((c = peek(f)) >= 0 && c != ',' && !is_line_end(c)) take(f);
    } else {
        while ((c = peek(f)) >= 0 && c != ',' && !is_line_end(c)) {
            item += char(c);
            take(f);
        }
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
    }
    if (f.in_errno) {
        code = text_read_error(f);
        return false;
    }
    take_item_end(f);
    out = std::move(item);
    return true;
}

bool read_line(OpenFile& f, std::string& out, int& code) {
    if (f.in_errno) {  // kept from an end test
        code = text_read_error(f);
        return false;
    }
    int c = peek(f);
    if (c < 0) {
        code = text_read_error(f);
        return false;
    }
    std::string line;
    while ((c = peek(f)) >= 0 && !is_line_end(c)) {
        line += char(c);
        take(f);
    }
    if (f.in_errno) {
        code = text_read_error(f);
        return false;
    }
    take_line_end(f);
    out = std::move(line);
    return true;
}

// Writes the pending text output; 0 or the error number.
int flush_text(OpenFile& f) {
    if (f.out.empty()) return 0;
    bool ok = write_fully(f.fd, f.out.data(), f.out.size());
    f.out.clear();
    return ok ? 0 : error_from_errno(errno);
}

// Closes the file under `number`; 0 or the error number of writing its pending text.
int close_number(int number) {
    std::unique_ptr<OpenFile> f = std::move(files[number]);
    if (!f) return 0;
    int code = f->fd >= 0 ? flush_text(*f) : 0;
    if (f->fd >= 0 && close(f->fd) != 0 && !code && errno != EINTR) code = error_from_errno(errno);
    return code;
}

}  // namespace

int open_request_error(int number, OpenMode mode, int record_length) {
    std::lock_guard lock(files_mutex);
    if (number < 1 || number > kMaxFileNumber) return err::BadFileNameOrNumber;
    if (files[number]) return err::FileAlreadyOpen;
    if (mode == OpenMode::Random && (record_length < 1 || record_length > kMaxRecordLength))
        return err::IllegalFunctionCall;
    return 0;
}

HostOpen open_host_file(const std::string& host, OpenMode mode, Access access, Create create,
                        OpenWait wait) {
    HostOpen opened;
    const bool reads = mode == OpenMode::Input || mode == OpenMode::Random;
    const int at_once = reads && wait == OpenWait::AtOnce ? O_NONBLOCK : 0;
    int fd = -1;
    switch (mode) {
        case OpenMode::Input: fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | at_once); break;
        case OpenMode::Output:
            fd = open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            break;
        case OpenMode::Append:
            fd = open(host.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
            break;
        case OpenMode::Random:
            fd = open_record_fd(host, access_flags(access) | O_CLOEXEC | at_once, create,
                                opened.created);
            break;
    }
    if (fd < 0) {
        // A FIFO that no process reads, opened at once for writing only: no regular file.
        opened.error = at_once && errno == ENXIO ? err::PathAccess : host_error(errno, host);
        return opened;
    }
    struct stat st;
    if (fstat(fd, &st) == 0) {
        opened.regular = S_ISREG(st.st_mode);
        opened.folder = S_ISDIR(st.st_mode);
    }
    // Reads and writes of the file wait for it as they always did.
    if (at_once) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    opened.fd = fd;
    return opened;
}

bool bind_open_file(int number, const std::string& path, const std::string& host, OpenMode mode,
                    int record_length, Access access, Create create, HostOpen opened) {
    std::lock_guard lock(files_mutex);
    const std::string place = "OPEN " + path;
    int code = open_request_error(number, mode, record_length);
    if (code) {
        if (opened.fd >= 0) close(opened.fd);
        return fail(code, place);
    }
    if (opened.fd < 0) {
        // A register file that is not there reads as an empty file and is not created.
        bool virtual_empty = mode == OpenMode::Random && create == Create::NoCreate &&
                             opened.error == err::FileNotFound;
        if (!virtual_empty) return fail(opened.error, place);
    }
    if ((code = refusal_of(mode, opened))) return fail(code, place);

    auto f = std::make_unique<OpenFile>();
    f->mode = mode;
    f->access = access_of(mode, access);
    f->reclen = mode == OpenMode::Random ? record_length : 128;
    f->host = host;
    f->dos = path;
    f->fd = opened.fd;
    f->created = opened.created;
    if (mode == OpenMode::Random) f->record.assign(size_t(f->reclen), '\0');
    files[number] = std::move(f);
    return true;
}

bool file_open(int number, const std::string& path, OpenMode mode, int record_length, Access access,
               Create create) {
    std::lock_guard lock(files_mutex);
    const std::string place = "OPEN " + path;
    if (int code = open_request_error(number, mode, record_length)) return fail(code, place);
    HostPath hp = host_path(path);
    if (hp.error) return fail(hp.error, place);
    return bind_open_file(number, path, hp.path, mode, record_length, access, create,
                          open_host_file(hp.path, mode, access_of(mode, access), create));
}

void file_close(int number) {
    std::lock_guard lock(files_mutex);
    if (!find(number)) return;
    if (int code = close_number(number)) raise_error(code, place_of("CLOSE", number));
}

void file_close_all() {
    std::lock_guard lock(files_mutex);
    int code = 0;
    for (int n = 1; n <= kMaxFileNumber; ++n) {
        int c = close_number(n);
        if (!code) code = c;
    }
    if (code) raise_error(code, "CLOSE");
}

bool file_is_open(int number) {
    std::lock_guard lock(files_mutex);
    return find(number) != nullptr;
}

bool open_file_host(int number, int& fd, std::string& host) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    if (!f || f->fd < 0) return false;
    fd = f->fd;
    host = f->host;
    return true;
}

bool get_record(int number, long record) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    int code = err::BadFileNameOrNumber;
    if (f && f->mode != OpenMode::Random) code = err::IllegalFunctionCall;
    else if (f && read_record_into(*f, record, f->record, code)) return true;
    return fail(code, place_of("GET", number));
}

bool put_record(int number, long record) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    int code = err::BadFileNameOrNumber;
    if (f && f->mode != OpenMode::Random) code = err::IllegalFunctionCall;
    else if (f && write_record_from(*f, record, f->record, code)) return true;
    return fail(code, place_of("PUT", number));
}

std::string& record_buffer(int number) {
    std::lock_guard lock(files_mutex);
    if (OpenFile* f = find(number)) return f->record;
    static std::string none;
    none.clear();
    raise_error(err::BadFileNameOrNumber, place_of("FIELD", number));
    return none;
}

bool read_record(int number, long record, std::string& out) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    int code = err::BadFileNameOrNumber;
    if (f && f->mode != OpenMode::Random) code = err::IllegalFunctionCall;
    else if (f && read_record_into(*f, record, out, code)) return true;
    return fail(code, place_of("GET", number));
}

bool write_record(int number, long record, std::string_view data) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    int code = err::BadFileNameOrNumber;
    if (f && f->mode != OpenMode::Random) code = err::IllegalFunctionCall;
    else if (f && write_record_from(*f, record, data, code)) return true;
    return fail(code, place_of("PUT", number));
}

bool file_read_at(int number, long long offset, size_t length, std::string& out) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    int code = err::BadFileNameOrNumber;
    if (f && f->mode != OpenMode::Random) code = err::IllegalFunctionCall;
    else if (f && read_range(*f, offset, length, out, code)) return true;
    return fail(code, place_of("GET", number));
}

bool file_write_at(int number, long long offset, std::string_view bytes) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    int code = err::BadFileNameOrNumber;
    if (f && f->mode != OpenMode::Random) code = err::IllegalFunctionCall;
    else if (f && write_range(*f, offset, bytes, code)) return true;
    return fail(code, place_of("PUT", number));
}

long record_count(int number) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    if (!f) {
        raise_error(err::BadFileNameOrNumber, place_of("LOF", number));
        return 0;
    }
    if (is_text_output(*f)) {
        if (int code = flush_text(*f)) {
            raise_error(code, place_of("LOF", number));
            return 0;
        }
    }
    return long(length_of(*f) / f->reclen);
}

int record_length(int number) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    if (!f) {
        raise_error(err::BadFileNameOrNumber, place_of("LEN", number));
        return 0;
    }
    return f->reclen;
}

constexpr long kMaxRecordsRead = 64L * 1024 * 1024;  // bytes in one read_records call

// `count` records from `first` in one pread loop; false with the error in `code`.
bool read_records_into(OpenFile& f, long first, long count, std::string& out, int& code) {
    off_t offset;
    if (count < 0 || count > kMaxRecordsRead / f.reclen || !record_offset(f, first, offset)) {
        code = err::BadRecordNumber;
        return false;
    }
    if (!readable(f)) {
        code = err::PathAccess;
        return false;
    }
    const size_t size = size_t(count) * size_t(f.reclen);
    if (!read_fresh(f, offset, size, out, code)) return false;
    f.last_incomplete = out.size() < size;
    out.resize(size, '\0');
    return true;
}

bool read_records(int number, long first, long count, std::string& out) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    int code = err::BadFileNameOrNumber;
    if (f && f->mode != OpenMode::Random) code = err::IllegalFunctionCall;
    else if (f && read_records_into(*f, first, count, out, code)) return true;
    return fail(code, place_of("GET", number));
}

bool write_records(int number, long first, std::string_view data) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    int code = err::BadFileNameOrNumber;
    if (f && f->mode != OpenMode::Random) code = err::IllegalFunctionCall;
    else if (f && data.empty()) return true;
    else if (f &&
             write_record_from(*f, first, data, code,
                               long((data.size() + size_t(f->reclen) - 1) / size_t(f->reclen))))
        return true;
    return fail(code, place_of("PUT", number));
}

bool input_item(int number, std::string& out) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    int code = err::BadFileNameOrNumber;
    if (f && !is_text_input(*f)) code = err::IllegalFunctionCall;
    else if (f && read_item(*f, out, code)) return true;
    return fail(code, place_of("INPUT", number));
}

bool line_input(int number, std::string& out) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    int code = err::BadFileNameOrNumber;
    if (f && !is_text_input(*f)) code = err::IllegalFunctionCall;
    else if (f && read_line(*f, out, code)) return true;
    return fail(code, place_of("LINE INPUT", number));
}

bool file_print(int number, std::string_view text, bool newline) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    if (!f) return fail(err::BadFileNameOrNumber, place_of("PRINT", number));
    if (!is_text_output(*f)) return fail(err::IllegalFunctionCall, place_of("PRINT", number));
    f->out.append(text);
    if (newline) f->out.append("\r\n");
    if (f->out.size() >= kTextChunk) {
        if (int code = flush_text(*f)) return fail(code, place_of("PRINT", number));
    }
    return true;
}

bool file_eof(int number) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    if (!f) {
        raise_error(err::BadFileNameOrNumber, place_of("EOF", number));
        return true;
    }
    // A read error counts as the end here and is kept for the next read to report.
    if (is_text_input(*f)) return peek(*f) < 0;
    if (f->mode == OpenMode::Random) return f->last_incomplete;
    return true;
}

long long file_length(int number) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    if (!f) {
        raise_error(err::BadFileNameOrNumber, place_of("LOF", number));
        return 0;
    }
    if (is_text_output(*f)) {
        if (int code = flush_text(*f)) {
            raise_error(code, place_of("LOF", number));
            return 0;
        }
    }
    return length_of(*f);
}

bool file_sync(int number) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    if (!f) return fail(err::BadFileNameOrNumber, place_of("SYNC", number));
    int code = is_text_output(*f) ? flush_text(*f) : 0;
    if (!code && f->fd >= 0) {
        if (int e = sync_fd(f->fd)) code = error_from_errno(e);
    }
    if (!code && f->created && !f->folder_synced) {
        if (int e = sync_folder_of(f->host)) code = error_from_errno(e);
        else f->folder_synced = true;
    }
    if (code) return fail(code, place_of("SYNC", number));
    return true;
}

bool file_created(int number) {
    std::lock_guard lock(files_mutex);
    OpenFile* f = find(number);
    return f != nullptr && f->created;
}

ssize_t read_fully_at(int fd, char* buf, size_t size, off_t offset, long long* calls) {
    size_t done = 0;
    while (done < size) {
        if (calls) ++*calls;
        ssize_t n = pread(fd, buf + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += size_t(n);
    }
    return ssize_t(done);
}

long long file_read_calls() {
    std::lock_guard lock(files_mutex);
    return read_calls;
}

void files_reset() {
    std::lock_guard lock(files_mutex);
    for (int n = 1; n <= kMaxFileNumber; ++n) close_number(n);
}

namespace {
// Program state: every file closed.
[[maybe_unused]] const bool kStateRegistered =
    register_state(StateGroup::Program, [] { files_reset(); });
}  // namespace

}  // namespace con
