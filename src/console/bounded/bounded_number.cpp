// Bounded calls on a file open by number: the call on the bounded calls' thread over the
// file's descriptor, which a close made while a call given up still uses it leaves open until
// that call has ended.
#include "console/bounded/bounded_number.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

#include "console/bounded/bounded_call_worker.h"
#include "console/bounded/folder_queue.h"
#include "console/bounded/bounded_calls.h"
#include "console/bounded/given_up_calls.h"
#include "console/bounded/dead_shares.h"
#include "console/bounded/file_key.h"
#include "console/bounded/host_calls.h"
#include "console/errors.h"
#include "console/files_table.h"
#include "console/fs_host.h"

namespace con {

using namespace file_table;

namespace {

// The bounded calls on the descriptor of one open of a file by number: how many are in
// progress on the calls' thread (one given up may still be), and the descriptor once the
// file was closed meanwhile, which the last of them hands to its folder's queue. A
// call that starts after the close makes nothing.
struct NumberCalls {
    std::mutex mu;
    int running = 0;
    bool closed = false;
    UniqueFd deferred;
    std::string dos;
};

// By number, for the open under it now; program thread only.
std::map<int, std::shared_ptr<NumberCalls>>& calls_by_number() {
    static auto* calls = new std::map<int, std::shared_ptr<NumberCalls>>;
    return *calls;
}

// What one call on the file gives back, for the program thread once it answered.
struct Result {
    int error = 0;
    long long length = 0;
    std::string bytes;
};

// The descriptor under `number` (-1 when the file was missing at its open and still is) and
// its DOS name; the read-ahead block goes, so that the next record read takes the file as it
// is then. False with the error raised at "`op` #n".
bool descriptor_of(int number, const char* op, int& fd, std::string& dos) {
    return on_open_file(number, op, Takes::RecordFile, [&](OpenFile& f, int&) {
        dos = f.dos;
        drop_block(f);
        f.last_record = 0;
        fd = f.fd ? f.fd.get() : -1;
        return true;
    });
}

// Runs `work(fd, result)` on the bounded calls' thread over the descriptor of `number`. False
// with error 71 raised at "`op` #n" when it did not answer in time, or while the file's name
// is given up or its share known dead; with its own error when it failed.
template <class Work>
bool call_on_number(int number, const char* op, Result& result, Work work) {
    int fd = -1;
    std::string dos;
    if (!descriptor_of(number, op, fd, dos)) return false;
    if (fd < 0) return true;  // missing at its open: no bytes
    std::shared_ptr<NumberCalls>& in_use = calls_by_number()[number];
    if (!in_use || in_use->dos != dos) {
        in_use = std::make_shared<NumberCalls>();
        in_use->dos = dos;
    }
    const std::string folder = folder_holding(dos);
    const auto out = std::make_shared<Result>();
    const auto call = [in = in_use, fd, out, work](const std::string&, bounded::CallAnswer&) {
        {
            std::lock_guard lock(in->mu);
            if (in->closed) return;
            ++in->running;
        }
        work(fd, *out);
        UniqueFd last;
        {
            std::lock_guard lock(in->mu);
            if (--in->running == 0) last = std::move(in->deferred);
        }
        if (last) bounded::close_in_folder(std::move(last), in->dos);
    };
    bounded::CallAnswer answer;
    if (!bounded::call_bounded(dos, folder, call, answer)) {
        // The share does not answer this file: the rest of the key does not wait on it.
        note_dead_share(folder);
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
        if (host::fstat(fd, &st) == 0) out.length = (long long)st.st_size;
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
    const auto it = calls_by_number().find(number);
    if (it != calls_by_number().end()) {
        const std::shared_ptr<NumberCalls> in = it->second;
        calls_by_number().erase(it);
        std::lock_guard lock(in->mu);
        in->closed = true;
        if (in->running > 0 && fd) {  // a call given up still uses it: closed after that call
            in->deferred = std::move(fd);
            return;
        }
    }
    if (fd) close_bounded(std::move(fd), dos);
}

}  // namespace con
