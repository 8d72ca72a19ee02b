// Bounded calls on a file open by number: a duplicate of its descriptor taken under the files'
// mutex (no call on the share), the call on the bounded calls' thread, and the duplicate closed
// there once it has answered, or by the closer of its folder when no call took it.
#include "console/bounded_number.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <memory>

#include "console/bounded_call.h"
#include "console/bounded_close.h"
#include "console/bounded_open.h"
#include "console/bounded_table.h"
#include "console/dead_folders.h"
#include "console/errors.h"
#include "console/files_table.h"
#include "console/fs_host.h"

namespace con {

using namespace file_table;

namespace {

// A descriptor handed to one call: the call takes it (exchanging -1 in), uses and closes it;
// one no call took is closed by the closer of its folder.
using Handed = std::shared_ptr<std::atomic<int>>;

int take_handed(const Handed& handed) { return handed->exchange(-1); }

// What one call on the file of `number` gives back, for the program thread once it answered.
struct Result {
    int error = 0;
    long long length = 0;
    std::string bytes;
};

// The file under `number`: a duplicate of its descriptor (none when it was missing at its open
// and still is) and its DOS name. False with the error raised at "`op` #n".
bool duplicate(int number, const char* op, Handed& handed, std::string& dos) {
    return on_open_file(number, op, Takes::RecordFile, [&](OpenFile& f, int& code) {
        dos = f.dos;
        drop_block(f);  // the next record read takes the file as it is then
        f.last_record = 0;
        if (!f.fd) return true;
        const int copy = fcntl(f.fd.get(), F_DUPFD_CLOEXEC, 0);
        if (copy < 0) {
            code = error_from_errno(errno);
            return false;
        }
        handed = std::make_shared<std::atomic<int>>(copy);
        return true;
    });
}

// Runs `work(fd, result)` on the bounded calls' thread over a duplicate of the descriptor of
// `number`. False with error 71 raised at "`op` #n" when it did not answer in time, or while
// the file's name is given up or its folder known dead; with its own error when it failed.
template <class Work>
bool call_on_number(int number, const char* op, Result& result, Work work) {
    Handed handed;
    std::string dos;
    if (!duplicate(number, op, handed, dos)) return false;
    if (!handed) return true;  // missing at its open: no bytes
    const std::string folder = folder_holding(dos);
    const auto out = std::make_shared<Result>();
    const auto call = [handed, out, work](const std::string&, bounded::CallAnswer&) {
        UniqueFd fd(take_handed(handed));
        if (fd) work(fd.get(), *out);
    };
    bounded::CallAnswer answer;
    const bool answered = bounded::call_bounded(dos, folder, call, answer);
    if (const int left = take_handed(handed); left >= 0)  // no call took it
        bounded::close_in_folder(UniqueFd(left), dos);
    if (!answered) {
        // The share does not answer this file: the rest of the key does not wait on it.
        note_dead_folder(folder);
        raise_error(err::DiskNotReady, place_of(op, number));
        return false;
    }
    result = std::move(*out);
    return raise_unless_ok(result.error, place_of(op, number));
}

}  // namespace

long long file_length_bounded(int number) {
    Result r;
    const bool answered = call_on_number(number, "LOF", r, [](int fd, Result& out) {
        struct stat st;
        if (fstat(fd, &st) == 0) out.length = (long long)st.st_size;
        else out.error = error_from_errno(errno);
    });
    return answered ? r.length : -1;
}

bool file_read_at_bounded(int number, long long offset, size_t length, std::string& out) {
    out.clear();
    if (offset < 0) {
        raise_error(err::IllegalFunctionCall, place_of("GET", number));
        return false;
    }
    Result r;
    const bool answered =
        call_on_number(number, "GET", r, [offset, length](int fd, Result& result) {
            result.bytes.assign(length, '\0');
            const ssize_t n = read_fully_at(fd, result.bytes.data(), length, off_t(offset));
            if (n < 0) result.error = error_from_errno(errno);
            result.bytes.resize(n < 0 ? 0 : size_t(n));
        });
    if (answered) out = std::move(r.bytes);
    return answered;
}

void file_close_bounded(int number) {
    UniqueFd fd;
    std::string dos;
    {
        std::lock_guard lock(files_mutex());
        if (OpenFile* f = find(number); f && is_record_file(*f)) {  // nothing is left to write
            fd = std::move(f->fd);
            dos = f->dos;
        }
    }
    file_close(number);  // the number is free; its descriptor is here
    if (!fd) return;
    if (bounded::given_up_on(dos)) {  // a call on it is still out: not waited for
        bounded::close_in_folder(std::move(fd), dos);
        return;
    }
    close_bounded(std::move(fd), dos);
}

}  // namespace con
