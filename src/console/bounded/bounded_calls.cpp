// The bounded calls' program side: a worker thread kept ready for the next call (an open, an
// exclusive create, a look at a folder, whatever its path), a bounded wait for its answer, the
// paths whose call was given up before it ended, and the binding of a descriptor it hands
// back. The thread is in bounded_call_worker.cpp.
#include "console/bounded/bounded_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>

#include "console/bounded/bound.h"
#include "console/bounded/bounded_call_worker.h"
#include "console/bounded/folder_queue.h"
#include "console/bounded/given_up_calls.h"
#include "console/bounded/dead_shares.h"
#include "console/bounded/host_calls.h"
#include "console/bounded/owed_deletes.h"
#include "console/bounded/refusal.h"
#include "console/bounded/file_key.h"
#include "console/dospath.h"
#include "console/errors.h"
#include "console/fs_host.h"
#include "console/state_registry.h"
#include "console/turns.h"

namespace con {

using bounded::call_bounded;
using bounded::CallAnswer;
using bounded::CallWorker;
using bounded::HostCall;

namespace {

// The bounded calls' thread kept ready. Never destroyed: detached threads may outlive the
// statics.
struct Calls {
    std::mutex mu;  // one bounded call at a time
    // The thread for the next call (none yet, or the last was given up). One call at a time
    // needs no more: each answer leaves it ready, and warm, for the next. A thread given up
    // is in the table of calls (given_up_calls.h) until its call ends.
    std::shared_ptr<CallWorker> ready;
};

Calls& calls() {
    static Calls* c = new Calls;
    return *c;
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

// Has the ready thread make `call` on the name of `path` and waits at most
// kShareBoundSeconds. True with the answer when it answered; false when it did not (the
// thread is then given up on the path and the next call gets a new one; `folder` is known
// dead for the rest of the key, unless the call waits on a file that answers for itself, a
// FIFO or a device), when the call may not be made now (may_call_on), or when no thread can
// start. The deletes owed in the folder of `path` are tried first (owed_deletes.h).
bool call_bounded(const std::string& path, const std::string& folder, HostCall call,
                  CallAnswer& answer) {
    settle_owed_deletes_in_folder(path);  // the deletes owed in its folder go first
    if (!may_call_on(path)) return false;
    Calls& c = calls();
    std::unique_lock guard(c.mu);
    const std::shared_ptr<CallWorker> w = ready_worker(c);
    if (!w) return false;
    // A turn handed back while the call is out: a call the program thread makes meanwhile
    // gets a thread of its own.
    const auto turn = [&] {
        if (c.ready == w) c.ready.reset();
        guard.unlock();
        turn_point();
        guard.lock();
    };
    const auto deadline = std::chrono::steady_clock::now() + bounded::bound();
    if (bounded::call_on(*w, path, std::move(call), deadline, answer, turn)) {
        if (!c.ready) c.ready = w;
        else if (c.ready != w) bounded::abandon(*w);  // one thread kept ready is enough
        return true;
    }
    if (!w->on_own_file.load()) note_dead_share(folder);
    bounded::note_given_up(path, w);
    if (c.ready == w) c.ready.reset();
    return false;
}

}  // namespace bounded

namespace {

void abandon_all_calls() {
    Calls& c = calls();
    std::lock_guard guard(c.mu);
    if (c.ready) bounded::abandon(*c.ready);
    c.ready.reset();
    bounded::forget_given_up();
}

}  // namespace

bool file_open_bounded(int number, const std::string& path, OpenMode mode, int record_length,
                       Access access, Create create) {
    const std::string place = "OPEN " + path;
    if (int code = open_request_error(number, mode, record_length)) {
        raise_error(code, place);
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

namespace {

// An exclusive create by `create` on the worker, waited for at most kShareBoundSeconds: the
// answer of file_create_exclusive_bounded.
bool create_bounded(const std::string& path, const HostCall& create, bool* existed,
                    FileIdentity* made) {
    if (existed) *existed = false;
    const std::string place = "OPEN " + path;
    CallAnswer answer;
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
    if (made && answer.made) *made = *answer.made;
    return true;
}

// A file made at `host` as a hard link of a new file `witness` (a host path), which stays and
// holds its own name (`witness_name`): it is known by that also where each name of a link is
// numbered as a file of its own. 0, or the console error (FileExists when the name is taken,
// `*existed` set). Where no witness can be made or linked an empty file is made without one.
int host_create_witnessed(const std::string& host, const std::string& witness,
                          const std::string& witness_name, bool* existed) {
    UniqueFd fd(host::open(witness.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) return host_create_exclusive(host, "", existed);
    const bool written = write_fully(fd.get(), witness_name.data(), witness_name.size());
    if (fd.close() != 0 || !written) {
        host::unlink(witness.c_str());
        return host_create_exclusive(host, "", existed);
    }
    if (host::link(witness.c_str(), host.c_str()) == 0) return 0;
    const int e = errno;
    host::unlink(witness.c_str());
    if (e != EEXIST) return host_create_exclusive(host, "", existed);
    *existed = true;
    return err::FileExists;
}

}  // namespace

bool file_create_exclusive_bounded(const std::string& path, std::string_view content, bool* existed,
                                   FileIdentity* made) {
    const auto create = [text = std::string(content)](const std::string& host, CallAnswer& a) {
        a.error = host_create_exclusive(host, text, &a.existed);
        if (!a.error) a.made = host_file_identity(host);
    };
    return create_bounded(path, create, existed, made);
}

bool file_create_witnessed_bounded(const std::string& path, const std::string& witness_name,
                                   bool* existed, FileIdentity* made) {
    const auto create = [witness_name](const std::string& host, CallAnswer& a) {
        const std::string witness = parent_folder_of(host) + "/" + witness_name;
        a.error = host_create_witnessed(host, witness, witness_name, &a.existed);
        if (a.error) return;
        a.made = host_file_identity(host);
        a.witness = witness;
    };
    return create_bounded(path, create, existed, made);
}

bool file_replace_bounded(const std::string& path, std::string_view content) {
    const std::string place = "OPEN " + path;
    CallAnswer answer;
    const auto replace = [text = std::string(content)](const std::string& host, CallAnswer& a) {
        a.error = host_replace(host, text, &a.made);
    };
    if (!call_bounded(path, folder_holding(path), replace, answer)) {
        raise_error(err::DiskNotReady, place);
        return false;
    }
    if (answer.error) {  // the resolution's or the replace's
        raise_error(answer.error, place);
        return false;
    }
    return true;
}

bool dir_exists_bounded(const std::string& path) {
    CallAnswer answer;
    const auto look = [](const std::string& host, CallAnswer& a) {
        struct stat st;
        a.existed = host::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    if (!call_bounded(path, path, look, answer)) {
        raise_error(err::DiskNotReady, "DIR " + path);
        return false;
    }
    return answer.existed;
}

IdentityLook file_look_bounded(const std::string& path) {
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

namespace {

// Hands `step` (calls on the file `path`) to its folder's queue and waits for it at most one
// bound; one whose own calls the share has not answered by then makes the folder known dead.
void in_folder_bounded(std::function<void()> step, const std::string& path) {
    if (bounded::call_in_folder(std::move(step), path, bounded::bound()) ==
        bounded::StepEnd::GivenUp)
        note_dead_share(folder_holding(path));
}

}  // namespace

DeleteEnd file_delete_synced_bounded(const std::string& path, const FileIdentity& made,
                                     bool& synced) {
    synced = false;
    struct Ends {
        std::atomic<DeleteEnd> end{DeleteEnd::GivenUp};
        std::atomic<bool> synced{false};
    };
    const auto ends = std::make_shared<Ends>();
    const auto remove = [made, ends, path] {
        const HostPath hp = host_path(path);
        if (hp.error) {
            ends->end.store(DeleteEnd::NotThere);
            return;
        }
        const DeleteEnd end = bounded::delete_if_still(hp.path, made);
        ends->end.store(end);
        if (end == DeleteEnd::Deleted) ends->synced.store(sync_folder_of(hp.path) == 0);
    };
    if (!may_call_on(path)) return DeleteEnd::Failed;  // not made: the file stays
    in_folder_bounded(remove, path);
    // What the step got to, also when it is still out (a delete that answered before its
    // folder's sync did is Deleted, not synced).
    synced = ends->synced.load();
    return ends->end.load();
}

ReplaceEnd file_replace_synced_bounded(const std::string& path, std::string_view content,
                                       const FileIdentity& as, bool& synced) {
    synced = false;
    struct Ends {
        std::atomic<ReplaceEnd> end{ReplaceEnd::GivenUp};
        std::atomic<bool> synced{false};
    };
    const auto ends = std::make_shared<Ends>();
    const auto replace = [text = std::string(content), as, ends, path] {
        const HostPath hp = host_path(path);
        if (hp.error) {
            ends->end.store(ReplaceEnd::NotThere);
            return;
        }
        std::string temp;
        if (write_temp(hp.path, text, temp, true) != 0) {
            ends->end.store(ReplaceEnd::Failed);
            return;
        }
        const IdentityLook look = host_file_look(hp.path);
        const bool as_it_was = look.kind == IdentityLook::Found && look.identity == as;
        if (!as_it_was || host::rename(temp.c_str(), hp.path.c_str()) != 0) {
            host::unlink(temp.c_str());
            ends->end.store(as_it_was || look.kind == IdentityLook::Failed ? ReplaceEnd::Failed
                                                                           : ReplaceEnd::NotThere);
            return;
        }
        ends->end.store(ReplaceEnd::Replaced);
        ends->synced.store(sync_folder_of(hp.path) == 0);
    };
    if (!may_call_on(path)) return ReplaceEnd::Failed;  // not made: the file stays
    in_folder_bounded(replace, path);
    synced = ends->synced.load();
    return ends->end.load();
}

RenameEnd file_rename_synced_bounded(const std::string& path, const std::string& to,
                                     const FileIdentity& as, bool& synced, int* error) {
    synced = false;
    if (error) *error = 0;
    struct Ends {
        std::atomic<RenameEnd> end{RenameEnd::GivenUp};
        std::atomic<bool> synced{false};
        std::atomic<int> error{0};
    };
    const auto ends = std::make_shared<Ends>();
    const auto rename = [as, ends, path, to] {
        const HostPath hp = host_path(path), target = host_path(to);
        if (hp.error || target.error) {
            ends->end.store(hp.error ? RenameEnd::NotThere : RenameEnd::Failed);
            return;
        }
        const IdentityLook look = host_file_look(hp.path);
        if (look.kind != IdentityLook::Found || !(look.identity == as)) {
            ends->end.store(look.kind == IdentityLook::Failed ? RenameEnd::Failed
                                                              : RenameEnd::NotThere);
            return;
        }
        int r = host::renameat2(AT_FDCWD, hp.path.c_str(), AT_FDCWD, target.path.c_str(),
                                RENAME_NOREPLACE);
        if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without no-replace renames: the name is this station's own.
            struct stat st;
            r = host::lstat(target.path.c_str(), &st) == 0
                    ? (errno = EEXIST, -1)
                    : host::rename(hp.path.c_str(), target.path.c_str());
        }
        if (r != 0) {
            ends->error.store(error_from_errno(errno));
            ends->end.store(RenameEnd::Failed);
            return;
        }
        ends->end.store(RenameEnd::Renamed);
        ends->synced.store(sync_folder_of(hp.path) == 0);
    };
    if (!may_call_on(path)) return RenameEnd::Failed;  // not made: the file keeps its name
    in_folder_bounded(rename, path);
    synced = ends->synced.load();
    if (error) *error = ends->error.load();
    return ends->end.load();
}

bool file_cut_synced_bounded(const std::string& path, long long length, const FileIdentity& as) {
    const auto cut = std::make_shared<std::atomic<bool>>(false);
    const auto step = [as, cut, length, path] {
        const HostPath hp = host_path(path);
        if (hp.error) return;
        UniqueFd fd(host::open(hp.path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
        struct stat st;
        if (!fd || host::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
        const IdentityLook look = host_file_look(hp.path);
        if (look.kind != IdentityLook::Found || !(look.identity == as)) return;
        if (length < st.st_size && host::ftruncate(fd.get(), off_t(length)) != 0) return;
        cut->store(sync_fd(fd.get()) == 0);
    };
    if (!may_call_on(path)) return false;
    in_folder_bounded(step, path);
    return cut->load();
}

SyncEnd folder_sync_bounded(const std::string& path) {
    const auto end = std::make_shared<std::atomic<SyncEnd>>(SyncEnd::GivenUp);
    const auto sync = [end, path] {
        const HostPath hp = host_path(path);
        end->store(!hp.error && sync_folder_of(hp.path) == 0 ? SyncEnd::Synced : SyncEnd::Failed);
    };
    if (!may_call_on(path)) return SyncEnd::Failed;
    in_folder_bounded(sync, path);
    return end->load();
}

void close_bounded(UniqueFd fd, const std::string& path) {
    if (!fd) return;
    if (!may_call_on(path)) {  // not waited for
        bounded::close_in_folder(std::move(fd), path);
        return;
    }
    if (bounded::close_in_folder(std::move(fd), path, bounded::bound()) ==
        bounded::StepEnd::GivenUp)
        note_dead_share(folder_holding(path));
}

namespace {
// A reset abandons the threads; a call given up is undone when it answers.
[[maybe_unused]] const bool kStateRegistered =
    register_state(StateGroup::Platform, [] { abandon_all_calls(); });
}  // namespace

}  // namespace con
