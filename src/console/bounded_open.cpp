// The bounded calls' program side: a worker thread kept ready for the next call (an open, an
// exclusive create, a look at a folder, whatever its path), a bounded wait for its answer, the
// paths whose call was given up while still out, and the binding of a descriptor it hands
// back. The threads are in bounded_worker.cpp.
#include "console/bounded_open.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <system_error>

#include "console/bounded_call.h"
#include "console/bounded_close.h"
#include "console/bounded_table.h"
#include "console/bounded_worker.h"
#include "console/dead_folders.h"
#include "console/errors.h"
#include "console/fs_host.h"
#include "console/state_registry.h"

namespace con {

using bounded::call_bounded;
using bounded::CallAnswer;
using bounded::CallWorker;
using bounded::HostCall;
using bounded::WhenDead;

namespace {

// The bounded calls' thread kept ready. Never destroyed: detached threads may outlive the
// statics.
struct Calls {
    std::mutex mu;  // one bounded call at a time
    // The thread for the next call (none yet, or the last was given up). One call at a time
    // needs no more: each answer leaves it ready, and warm, for the next. A thread given up
    // is in the table of calls (bounded_table.h) until its call ends.
    std::shared_ptr<CallWorker> ready;
};

Calls& calls() {
    static Calls* c = new Calls;
    return *c;
}

std::chrono::steady_clock::duration bound() {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kBoundedOpenSeconds));
}

// The ready thread, started when there is none; null when no thread can start.
std::shared_ptr<CallWorker> ready_worker(Calls& c) {
    if (c.ready) return c.ready;
    try {
        auto started = std::make_shared<CallWorker>();
        bounded::start_call_worker(started);
        c.ready = std::move(started);
    } catch (const std::system_error&) {
        return nullptr;
    }
    return c.ready;
}

}  // namespace

namespace bounded {

bool call_bounded(const std::string& path, const std::string& folder, HostCall call,
                  CallAnswer& answer, WhenDead when_dead) {
    bool waited = true;
    if (known_dead_folder(folder)) {
        if (when_dead == WhenDead::Refused) return false;
        waited = false;
    }
    Calls& c = calls();
    std::lock_guard guard(c.mu);
    if (bounded::given_up_on(path)) {
        if (when_dead == WhenDead::Refused) return false;
        waited = false;
    }
    const std::shared_ptr<CallWorker> w = ready_worker(c);
    if (!w) return false;
    const auto deadline = std::chrono::steady_clock::now() +
                          (waited ? bound() : std::chrono::steady_clock::duration::zero());
    if (bounded::call_on(*w, path, std::move(call), deadline, answer)) return true;
    if (waited && w->on_folder.load()) note_dead_folder(folder);
    bounded::note_call(path, w);
    c.ready.reset();
    return false;
}

}  // namespace bounded

namespace {

void abandon_all_calls() {
    Calls& c = calls();
    std::lock_guard guard(c.mu);
    if (c.ready) bounded::abandon(*c.ready);
    c.ready.reset();
    bounded::forget_calls();
}

}  // namespace

bool file_open_bounded(int number, const std::string& path, OpenMode mode, int record_length,
                       Access access, Create create) {
    const std::string place = "OPEN " + path;
    if (int code = open_request_error(number, mode, record_length)) {
        raise_error(code, place);
        return false;
    }
    if (bounded::closes_pile_up(path)) {  // its folder does not answer closes: no more descriptors
        raise_error(err::DiskNotReady, place);
        return false;
    }
    CallAnswer answer;
    const auto open = [mode, access, create](const std::string& host, CallAnswer& a) {
        a.descriptor = open_host_file(host, mode, access, create, OpenWait::Waits);
        a.error = a.descriptor.error;
    };
    if (!call_bounded(path, folder_holding(path), open, answer)) {
        raise_error(err::DiskNotReady, place);
        return false;
    }
    if (answer.host.empty()) {  // the name could not be resolved
        raise_error(answer.error, place);
        return false;
    }
    return bind_open_file(number, path, answer.host, mode, record_length, access, create,
                          std::move(answer.descriptor));
}

bool file_create_exclusive_bounded(const std::string& path, std::string_view content,
                                   bool* existed) {
    if (existed) *existed = false;
    const std::string place = "OPEN " + path;
    CallAnswer answer;
    const auto create = [text = std::string(content)](const std::string& host, CallAnswer& a) {
        a.error = host_create_exclusive(host, text, &a.existed);
        if (!a.error) a.made = host_file_identity(host);
    };
    if (!call_bounded(path, folder_holding(path), create, answer)) {
        raise_error(err::DiskNotReady, place);
        return false;
    }
    if (answer.existed) {
        if (existed) *existed = true;
        return false;
    }
    if (answer.error) {
        raise_error(answer.error, place);
        return false;
    }
    return true;
}

bool dir_exists_bounded(const std::string& path) {
    CallAnswer answer;
    const auto look = [](const std::string& host, CallAnswer& a) {
        struct stat st;
        a.existed = stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    if (!call_bounded(path, path, look, answer)) {
        raise_error(err::DiskNotReady, "DIR " + path);
        return false;
    }
    return answer.existed;
}

IdentityLook file_identity_bounded(const std::string& path) {
    const auto look_at = [](const std::string& host, CallAnswer& a) {
        a.look = host_file_look(host);
    };
    CallAnswer answer;
    if (!call_bounded(path, folder_holding(path), look_at, answer)) {
        IdentityLook late;
        late.error = err::DiskNotReady;
        return late;
    }
    if (answer.host.empty()) {  // the name could not be mapped
        IdentityLook unmapped;
        unmapped.error = answer.error;
        return unmapped;
    }
    return answer.look;
}

std::optional<ByteLock> anchor_try_lock_bounded(const std::string& path, UniqueFd& holder) {
    holder.reset();
    const auto try_lock = [](const std::string& host, CallAnswer& a) {
        a.lock = host_anchor_try_lock(host, a.descriptor.fd);
    };
    CallAnswer answer;
    if (!call_bounded(path, folder_holding(path), try_lock, answer)) {
        raise_error(err::DiskNotReady, "LOCK " + path);
        return std::nullopt;
    }
    if (answer.host.empty()) return unresolved_anchor(path);
    holder = std::move(answer.descriptor.fd);
    return answer.lock;
}

bool file_delete_bounded(const std::string& path, const FileIdentity& made, UniqueFd then_close) {
    // Shared with the call, which closes it after the delete, late too.
    const auto after = std::make_shared<UniqueFd>(std::move(then_close));
    const auto remove = [made, after, path](const std::string& host, CallAnswer& a) {
        if (host_file_identity(host) == made) a.removed = unlink(host.c_str()) == 0;
        bounded::close_in_folder(std::move(*after), path, bound());
    };
    CallAnswer answer;
    const bool answered =
        call_bounded(path, folder_holding(path), remove, answer, WhenDead::Started);
    // The name could not be resolved, or no thread could start: the close is made here.
    if (answered && *after) close_bounded(std::move(*after), path);
    return answered && answer.removed;
}

void close_bounded(UniqueFd fd, const std::string& path) {
    if (!fd) return;
    const std::string folder = folder_holding(path);
    if (known_dead_folder(folder)) {  // not waited for
        bounded::close_in_folder(std::move(fd), path);
        return;
    }
    if (!bounded::close_in_folder(std::move(fd), path, bound())) note_dead_folder(folder);
}

bool bounded_given_up_on(const std::string& path) { return bounded::given_up_on(path); }

namespace {
// A reset abandons the threads; a call still out is undone when it comes.
[[maybe_unused]] const bool kStateRegistered =
    register_state(StateGroup::Platform, [] { abandon_all_calls(); });
}  // namespace

}  // namespace con
