// Files by number: the table of open files, the opens and closes, and what every kind of
// open file answers (length, sync). Record files, byte ranges and text are in files_records,
// files_ranges and files_text.
#include "console/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <mutex>

#include "console/bounded/layer.h"
#include "console/dospath.h"
#include "console/errors.h"
#include "console/files_table.h"
#include "console/fs_host.h"
#include "console/state_registry.h"

namespace con {

using namespace file_table;

namespace {

constexpr int kMaxRecordLength = 1 << 20;

std::array<std::unique_ptr<OpenFile>, kMaxFileNumber + 1> files;
long long read_calls = 0;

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
    if (create == Create::NoCreate) return host::open(host.c_str(), flags);
    for (int tries = 0; tries < 3; ++tries) {
        int fd = host::open(host.c_str(), flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            created = true;
            return fd;
        }
        if (errno != EEXIST) return -1;
        fd = host::open(host.c_str(), flags);
        if (fd >= 0 || errno != ENOENT) return fd;  // ENOENT: removed again meanwhile
    }
    return host::open(host.c_str(), flags | O_CREAT, 0666);
}

// 0, or error 75 when what `opened` holds is no file that `mode` takes (input and record
// files must be regular files, output files must not be folders): its descriptor is then
// closed.
int refusal_of(OpenMode mode, HostOpen& opened) {
    if (!opened.fd) return 0;
    const bool reads = mode == OpenMode::Input || mode == OpenMode::Random;
    if (reads ? opened.regular : !opened.folder) return 0;
    opened.fd.reset();
    return err::PathAccess;
}

// Closes the file under `number`; 0 or the error number of writing its pending text.
int close_number(int number) {
    std::unique_ptr<OpenFile> f = std::move(files[number]);
    if (!f) return 0;
    if (!f->fd) return 0;
    if (f->opened_bounded && !writable(*f)) {
        // Off this thread: on a share that stopped answering the close waits for the server,
        // and nothing of a file that only read is lost by it.
        bounded::close_in_folder(std::move(f->fd), f->dos);
        return 0;
    }
    int code = flush_text(*f);
    const int closed = f->fd.close();
    if (closed != 0 && !code && closed != EINTR) code = error_from_errno(closed);
    return code;
}

}  // namespace

// ---- the table, and what the parts of files by number share ----

namespace file_table {

std::recursive_mutex& files_mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

OpenFile* find(int number) {
    if (number < 1 || number > kMaxFileNumber) return nullptr;
    return files[number].get();
}

void count_read_call() { ++read_calls; }

std::string place_of(const char* op, int number) {
    return std::string(op) + " #" + std::to_string(number);
}

bool attach_missing(OpenFile& f) {
    if (f.fd) return true;
    HostOpen opened = open_host_file(f.host, OpenMode::Random, f.access, Create::NoCreate);
    refusal_of(OpenMode::Random, opened);
    f.fd = std::move(opened.fd);
    return f.fd.is_open();
}

bool attach_for_write(OpenFile& f, int& code) {
    drop_block(f);
    f.last_record = 0;
    if (f.fd) return true;
    HostOpen opened = open_host_file(f.host, OpenMode::Random, f.access, Create::Yes);
    if (opened.fd) code = refusal_of(OpenMode::Random, opened);
    else code = opened.error;
    f.fd = std::move(opened.fd);
    f.created = opened.created;
    return f.fd.is_open();
}

void drop_block(OpenFile& f) {
    f.block_valid = false;
    f.next_block_size = kFirstBlock;
}

ssize_t read_at(int fd, char* buf, size_t size, off_t offset) {
    return read_fully_at(fd, buf, size, offset, &read_calls);
}

bool write_at(int fd, const char* bytes, size_t size, off_t offset, int& code) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = host::pwrite(fd, bytes + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            code = n < 0 ? error_from_errno(errno) : err::DiskFull;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

long long length_of(OpenFile& f) {
    if (!attach_missing(f)) return 0;
    struct stat st;
    return host::fstat(f.fd.get(), &st) == 0 ? (long long)st.st_size : 0;
}

}  // namespace file_table

// ---- opens and closes ----

int open_request_error(int number, OpenMode mode, int record_length) {
    std::lock_guard lock(files_mutex());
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
    int fd = -1;  // owned by `opened` once it is known to be open
    switch (mode) {
        case OpenMode::Input: fd = host::open(host.c_str(), O_RDONLY | O_CLOEXEC | at_once); break;
        case OpenMode::Output:
            fd = host::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            break;
        case OpenMode::Append:
            fd = host::open(host.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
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
    opened.fd = UniqueFd(fd);
    struct stat st;
    if (host::fstat(fd, &st) == 0) {
        opened.regular = S_ISREG(st.st_mode);
        opened.folder = S_ISDIR(st.st_mode);
    }
    // Only the open is at once: reads and writes of the file block until they are done.
    if (at_once) host::fcntl(fd, F_SETFL, host::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return opened;
}

namespace {

// Takes `opened` under `number`; 0 or the error number (the descriptor is closed then).
int bind_under(int number, const std::string& path, const std::string& host, OpenMode mode,
               int record_length, Access access, Create create, HostOpen& opened) {
    std::lock_guard lock(files_mutex());
    if (int code = open_request_error(number, mode, record_length)) return code;
    if (!opened.fd) {
        // A register file that is not there reads as an empty file and is not created.
        bool virtual_empty = mode == OpenMode::Random && create == Create::NoCreate &&
                             opened.error == err::FileNotFound;
        if (!virtual_empty) return opened.error;
    }
    if (int code = refusal_of(mode, opened)) return code;

    auto f = std::make_unique<OpenFile>();
    f->mode = mode;
    f->access = access_of(mode, access);
    f->reclen = mode == OpenMode::Random ? record_length : 128;
    f->host = host;
    f->dos = path;
    f->fd = std::move(opened.fd);
    f->created = opened.created;
    if (mode == OpenMode::Random) f->record.assign(size_t(f->reclen), '\0');
    files[number] = std::move(f);
    return 0;
}

}  // namespace

bool bind_open_file(int number, const std::string& path, const std::string& host, OpenMode mode,
                    int record_length, Access access, Create create, HostOpen opened) {
    int code = 0;
    {
        std::lock_guard lock(files_mutex());
        code = bind_under(number, path, host, mode, record_length, access, create, opened);
        if (OpenFile* f = code ? nullptr : find(number)) f->opened_bounded = true;
    }
    opened.fd.reset();  // not taken: closed before the error is raised
    return raise_unless_ok(code, "OPEN " + path);
}

bool file_open(int number, const std::string& path, OpenMode mode, int record_length, Access access,
               Create create) {
    int code = 0;
    {
        // Held across the open, so that no other thread takes the number meanwhile and an
        // output file is never emptied by an open that is then refused.
        std::lock_guard lock(files_mutex());
        code = open_request_error(number, mode, record_length);
        if (!code) {
            const HostPath hp = host_path(path);
            code = hp.error;
            if (!code) {
                HostOpen opened = open_host_file(hp.path, mode, access_of(mode, access), create);
                code =
                    bind_under(number, path, hp.path, mode, record_length, access, create, opened);
            }  // a descriptor not taken is closed here
        }
    }
    return raise_unless_ok(code, "OPEN " + path);
}

void file_close(int number) {
    int code = 0;
    {
        std::lock_guard lock(files_mutex());
        if (find(number)) code = close_number(number);
    }
    raise_unless_ok(code, place_of("CLOSE", number));
}

void file_close_all() {
    int code = 0;
    {
        std::lock_guard lock(files_mutex());
        for (int n = 1; n <= kMaxFileNumber; ++n) {
            int c = close_number(n);
            if (!code) code = c;
        }
    }
    raise_unless_ok(code, "CLOSE");
}

bool file_renumber(int from, int to) {
    std::lock_guard lock(files_mutex());
    if (to < 1 || to > kMaxFileNumber || find(to) || !find(from)) return false;
    files[to] = std::move(files[from]);
    return true;
}

bool file_is_open(int number) {
    std::lock_guard lock(files_mutex());
    return find(number) != nullptr;
}

bool open_file_host(int number, int& fd, std::string& host) {
    std::lock_guard lock(files_mutex());
    OpenFile* f = find(number);
    if (!f || !f->fd) return false;
    fd = f->fd.get();
    host = f->host;
    return true;
}

// ---- what every open file answers ----

long long file_length(int number) {
    long long length = 0;
    on_open_file(number, "LOF", Takes::AnyFile, [&](OpenFile& f, int& code) {
        if (is_text_output(f) && (code = flush_text(f))) return false;
        length = length_of(f);
        return true;
    });
    return length;
}

bool file_sync(int number) {
    return on_open_file(number, "SYNC", Takes::AnyFile, [&](OpenFile& f, int& code) {
        code = is_text_output(f) ? flush_text(f) : 0;
        if (!code && f.fd) {
            if (int e = sync_fd(f.fd.get())) code = error_from_errno(e);
        }
        if (!code && f.created && !f.folder_synced) {
            if (int e = sync_folder_of(f.host)) code = error_from_errno(e);
            else f.folder_synced = true;
        }
        return code == 0;
    });
}

bool file_created(int number) {
    std::lock_guard lock(files_mutex());
    OpenFile* f = find(number);
    return f != nullptr && f->created;
}

ssize_t read_fully_at(int fd, char* buf, size_t size, off_t offset, long long* calls) {
    size_t done = 0;
    while (done < size) {
        if (calls) ++*calls;
        ssize_t n = host::pread(fd, buf + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += size_t(n);
    }
    return ssize_t(done);
}

long long file_read_calls() {
    std::lock_guard lock(files_mutex());
    return read_calls;
}

void files_reset() {
    std::lock_guard lock(files_mutex());
    for (int n = 1; n <= kMaxFileNumber; ++n) close_number(n);
}

namespace {
// Program state: every file closed.
[[maybe_unused]] const bool kStateRegistered =
    register_state(StateGroup::Program, [] { files_reset(); });
}  // namespace

}  // namespace con
