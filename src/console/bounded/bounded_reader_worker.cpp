// The runner threads of the bounded reader: for each read, resolve, open read-only or to
// write, run the job over preads and pwrites, close, hand back.
#include "console/bounded/bounded_reader_worker.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <optional>
#include <system_error>
#include <thread>

#include "console/bounded/bound.h"
#include "console/bounded/brief_poll.h"
#include "console/bounded/folder_queue.h"
#include "console/bounded/host_calls.h"
#include "console/dospath.h"
#include "console/errors.h"
#include "console/fs_host.h"
#include "console/unique_fd.h"

namespace con::bounded {
namespace {

// The open file as the job sees it: fresh preads, and pwrites when it was opened to write.
class DescriptorReader final : public RangeReader {
public:
    static constexpr size_t kMaxLength = 16 * 1024 * 1024;
    DescriptorReader(int fd, Access access) : fd_(fd), access_(access) {}
    int read(long long offset, size_t length, std::string& out) override {
        if (offset < 0 || length > kMaxLength) return err::IllegalFunctionCall;
        std::string bytes(length, '\0');
        ssize_t n = read_fully_at(fd_, bytes.data(), length, off_t(offset));
        if (n < 0) return error_from_errno(errno);
        bytes.resize(size_t(n));
        out = std::move(bytes);
        return 0;
    }
    int write(long long offset, std::string_view bytes) override {
        if (access_ == Access::Read) return RangeReader::write(offset, bytes);
        if (offset < 0) return err::IllegalFunctionCall;
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = host::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                           off_t(offset) + off_t(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return n < 0 ? error_from_errno(errno) : err::DiskFull;
            done += size_t(n);
        }
        return 0;
    }
    int descriptor() const override { return fd_; }

private:
    int fd_;
    Access access_;
};

std::string folder_of(const std::string& host) {
    size_t slash = host.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
}

// The modification time of a folder that exists.
std::optional<long long> folder_stamp_of(const std::string& folder) {
    struct stat st;
    if (host::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

bool folder_of_exists(const std::string& host) {
    return folder_stamp_of(folder_of(host)).has_value();
}

// Read-only first (unless the job writes), so read-only mounts work; only a file missing from
// an existing folder is created. Returns the descriptor, or none with the error in `out`.
UniqueFd open_file(const std::string& host, Create create, Access access, Outcome& out) {
    const int flags = (access == Access::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    UniqueFd fd(host::open(host.c_str(), flags));
    if (!fd && errno == ENOENT && create == Create::Yes && folder_of_exists(host))
        fd.reset(host::open(host.c_str(), flags | O_CREAT, 0666));
    struct stat st;
    if (!fd) {
        out.error = host_error(errno, host);
    } else if (host::fstat(fd.get(), &st) != 0) {
        out.error = error_from_errno(errno);
    } else if (!S_ISREG(st.st_mode)) {
        out.error = err::PathAccess;  // a folder, or a FIFO or device that opened at once
    } else {
        out.identity = identity_of(st);
        return fd;
    }
    out.open_failed = true;
    return {};
}

int run_job(const RangeJob& job, int fd, Access access, std::string& kept) {
    if (!job) return 0;
    DescriptorReader file(fd, access);
    try {
        return job(file, kept);
    } catch (...) {
        return err::DeviceIO;  // a job must not take the thread down
    }
}

// How the worker names its file on the host (Resolution): the DOS name's resolution, kept
// from one read to the next until an open fails. A file found missing keeps it while its
// folder has the time stamp it had then: only a change of the folder can bring the file (under
// this name or another case of it), so a missing file costs one open a read and no listing of
// the folder. A folder changed in the last 2 seconds is listed again each time, since a change
// within the same time stamp would go unseen.
constexpr long long kSettledNs = 2'000'000'000LL;

long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Drops a missing file's resolution (and its folder's stamp) once its folder changed.
void check_folder(Resolution& r) {
    if (!r.folder_stamp) return;
    if (folder_stamp_of(r.folder) == r.folder_stamp) return;
    r.host.reset();
    r.folder_stamp.reset();
}

// After a failed open: the resolution stays only for a missing file in a settled folder
// (one whose stamp is still held was looked at just before the open).
void after_failed_open(Resolution& r, int error) {
    if (error == err::FileNotFound && r.folder_stamp) return;
    r.folder_stamp.reset();
    if (error == err::FileNotFound) {
        r.folder = folder_of(*r.host);
        std::optional<long long> stamp = folder_stamp_of(r.folder);
        if (stamp && now_ns() - *stamp >= kSettledNs) {
            r.folder_stamp = stamp;
            return;
        }
    }
    r.host.reset();
}

// The file of `dos_path` on the host; nothing (the error in `out`) when its name cannot be
// mapped.
std::optional<std::string> resolve_name(const std::string& dos_path, Outcome& out,
                                        bool& own_waits) {
    HostPath hp = host_path(dos_path);
    own_waits = hp.own_waits;
    if (!hp.error) return hp.path;
    out.error = hp.error;
    out.open_failed = true;
    return std::nullopt;
}

long long steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One read.
Outcome read_once(Worker& w, Resolution& r) {
    Outcome out;
    w.on_folder.store(true);
    check_folder(r);
    if (!r.host) r.host = resolve_name(w.dos_path, out, r.own_waits);
    w.on_own_file.store(r.host && r.own_waits);
    w.on_folder.store(false);
    if (!r.host) return out;
    UniqueFd fd = open_file(*r.host, w.create, w.open_access, out);
    // Given up by the time the open answered: the close, which may wait on the same share,
    // is for the queue of the file's folder.
    bool late = w.is_given_up();
    // The job's own time is the job's (it may follow the file), unless its calls are steps.
    if (!w.job_on_share) w.on_share_since.store(0);
    if (!fd) {
        after_failed_open(r, out.error);
        return out;
    }
    out.opened = true;
    r.folder_stamp.reset();  // the file is there: nothing to watch its folder for
    std::string kept;
    out.error = run_job(w.job, fd.get(), w.open_access, kept);
    if (!out.error) out.bytes = std::move(kept);
    late = late || w.is_given_up();
    if (late) {
        close_in_folder(std::move(fd), w.dos_path);
        return out;
    }
    w.on_share_since.store(steady_ns());
    fd.reset();
    w.on_share_since.store(0);
    return out;
}

}  // namespace

bool Hub::wait_until(std::chrono::steady_clock::time_point deadline,
                     std::chrono::steady_clock::duration poll) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (poll > left) poll = left;
    if (poll.count() > 0 && poll_for(poll, [&] { return all_done(); })) return true;
    std::unique_lock lock(mu_);
    return done_.wait_until(lock, deadline, [&] { return all_done(); });
}

void Hub::finished(uint32_t pass) {
    uint64_t word = word_.load();
    do {
        if (static_cast<uint32_t>(word >> 32) != pass || (word & 0xFFFFFFFFu) == 0) return;
    } while (!word_.compare_exchange_weak(word, word - 1));
    if (((word - 1) & 0xFFFFFFFFu) != 0) return;
    // Through the lock, so that a program thread about to wait cannot miss it; told after it,
    // so that it does not wake only to wait for the lock.
    { std::lock_guard lock(mu_); }
    done_.notify_all();
}

bool Worker::is_given_up() const {
    const long long since = on_share_since.load();
    return since != 0 && steady_ns() - since >=
                             std::chrono::duration_cast<std::chrono::nanoseconds>(bound()).count();
}

bool Worker::is_over() const { return abandoned.load() && on_share_since.load() == 0; }

// The runner woken is told after the lock is let go, so that it does not wake only to wait
// for the lock.
void Runners::hand(std::deque<std::shared_ptr<Worker>>& reads) {
    if (reads.empty()) return;
    {
        std::lock_guard lock(mu_);
        if (queue_.empty()) moved_ = std::chrono::steady_clock::now();
        for (auto& w : reads) queue_.push_back(std::move(w));
        reads.clear();
        if (idle_ == 0) {
            if (running_ == 0) start_runner();
            return;
        }
    }
    wake_.notify_one();
}

void Runners::relieve_if_held_up() {
    {
        std::lock_guard lock(mu_);
        const auto now = std::chrono::steady_clock::now();
        if (queue_.empty() || now - moved_ < kHeldUp) return;
        moved_ = now;  // the runner called now has kHeldUp to take a read
        if (idle_ == 0) {
            start_runner();
            return;
        }
    }
    wake_.notify_one();
}

void Runners::abandon() {
    std::lock_guard lock(mu_);
    abandoned_ = true;
    queue_.clear();
    wake_.notify_all();
}

void Runners::start_runner() {
    try {
        std::thread([self = shared_from_this()] { self->run(); }).detach();
        ++running_;
    } catch (const std::system_error&) {
        // No thread: the reads stay queued for a runner that frees up or starts later.
    }
}

void Runners::run() {
    std::unique_lock lock(mu_);
    while (!abandoned_) {
        if (queue_.empty()) {
            ++idle_;
            const bool called =
                wake_.wait_for(lock, kIdleLife, [&] { return abandoned_ || !queue_.empty(); });
            --idle_;
            if (!called && idle_ > 0) break;  // another runner waits for the next read
            continue;
        }
        std::shared_ptr<Worker> w = std::move(queue_.front());
        queue_.pop_front();
        moved_ = std::chrono::steady_clock::now();
        lock.unlock();
        serve(w);
        w.reset();
        lock.lock();
    }
    --running_;
}

void Runners::serve(const std::shared_ptr<Worker>& worker) {
    Worker& w = *worker;
    {
        std::lock_guard lock(w.mu);
        if (w.abandoned) return;
        w.on_share_since.store(steady_ns());  // under the lock: an abandon sees it
    }
    // Each answer of the share moves on_share_since on, while it is set: a read given up is
    // one whose share has not answered it for one bound.
    host::keep_last_answer_in(&w.on_share_since);
    Outcome out = read_once(w, w.resolution);
    w.on_share_since.store(0);
    host::keep_last_answer_in(nullptr);
    uint32_t pass = 0;
    {
        std::lock_guard lock(w.mu);
        if (w.abandoned) return;
        w.outcome = std::move(out);
        w.finished = true;
        pass = w.pass;
    }
    w.hub->finished(pass);
}

}  // namespace con::bounded
