// The registry of the deletes this station owes, file_delete_bounded that puts a delete in it,
// and the moments that try them again.
#include "console/bounded/owed_deletes.h"

#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <vector>

#include "console/bounded/bound.h"
#include "console/bounded/dead_shares.h"
#include "console/bounded/file_key.h"
#include "console/bounded/folder_queue.h"
#include "console/bounded/host_calls.h"
#include "console/bounded/refusal.h"
#include "console/dospath.h"
#include "console/fs_host.h"
#include "console/state_registry.h"
#include "console/temporaries.h"

namespace con {

using bounded::bound;
using bounded::StepEnd;

namespace {

// A delete owed: the file as made, by the name the program gave it. The delete first renames
// the file to a temporary name of this station's own (`aside`), an atomic call that moves what
// the name holds at that instant; the look and the delete are then made there, where no other
// station writes. A file found there that is not this station's (another station's lock file,
// made in its place while the rename was on its way) is put back under its name.
struct Owed {
    std::string path;     // its DOS name: the name it was made under, or its aside once there
    std::string folder;   // folder_key of it
    FileIdentity made;    // the file as made: only that file is deleted
    std::string witness;  // the name of its witness beside it, "" for none
    std::string aside;    // the temporary name (no folder) it is renamed to for its delete
    std::string home;     // once it lies under its aside: the DOS name it was made under
    bool out = false;     // a delete of it is in its folder's queue and has not run
};

// Never destroyed: the queues' threads may outlive the statics.
struct Registry {
    std::mutex mu;
    std::map<std::string, Owed> owed;   // by path_key (file_key.h) of its path
    std::atomic<std::size_t> count{0};  // owed.size(), read without the lock
};

Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

bool is_gone(DeleteEnd end) { return end == DeleteEnd::Deleted || end == DeleteEnd::NotThere; }

std::string last_component(const std::string& dos_path) {
    const size_t at = dos_path.find_last_of("\\/:");
    return at == std::string::npos ? dos_path : dos_path.substr(at + 1);
}

// Puts the file `aside` (not this station's) back as `home` without replacing a file made
// there meanwhile: a rename that replaces nothing, else a hard link (and the aside's delete),
// else, where the folder has neither, a rename after a look that finds the name free. A name
// taken meanwhile keeps its file, and the one set aside goes: its name has passed to another.
// False when the put-back failed (the file stays under its aside).
bool put_back(const std::string& aside, const std::string& home) {
    if (host::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, home.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EEXIST) return false;
    if (errno != EEXIST) {
        if (host::link(aside.c_str(), home.c_str()) != 0 && errno != EEXIST) {
            if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK &&
                errno != ENOSYS)
                return false;
            const IdentityLook there = host_file_look(home);
            if (there.kind == IdentityLook::Gone)
                return host::rename(aside.c_str(), home.c_str()) == 0;
            if (there.kind != IdentityLook::Found) return false;
        }
    }
    return host::unlink(aside.c_str()) == 0 || errno == ENOENT;
}

// Renames `from` to `to` (a name of this station's own, so replacing nothing of another's):
// 0, or -1 with errno. renameat2 without flags, where the kernel has it, is the one call.
int rename_aside(const std::string& from, const std::string& to) {
    if (host::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) return 0;
    if (errno != ENOSYS) return -1;
    return host::rename(from.c_str(), to.c_str());
}

// How far one run of a delete got.
struct Run {
    DeleteEnd end = DeleteEnd::Failed;
    bool aside = false;  // the file lies under its aside name (the rename was made)
};

// The delete of `o`, on the queue's thread: the file renamed to its aside (unless it lies there
// already), looked at there, and deleted while it is `made`, else put back under its name;
// then, once the file went, its witness, known by what the probe wrote into it (a witness left
// is a stale temporary that the start-up sweep deletes).
Run delete_made(const Owed& o) {
    Run run;
    const HostPath hp = host_path(o.path);
    const HostPath home = o.home.empty() ? hp : host_path(o.home);
    if (hp.error || home.error) {  // a name that cannot be mapped leads to no file
        run.end = DeleteEnd::NotThere;
        return run;
    }
    const std::string aside = o.home.empty() ? parent_folder_of(hp.path) + "/" + o.aside : hp.path;
    // The rename carries its own check; a name that holds nothing may have been renamed
    // aside by an earlier run whose answer did not come.
    if (!o.home.empty() || rename_aside(home.path, aside) == 0 || errno == ENOENT) run.aside = true;
    if (!run.aside) return run;
    const IdentityLook look = host_file_look(aside);
    if (look.kind == IdentityLook::Failed) return run;
    if (look.kind == IdentityLook::Gone) {
        run.end = DeleteEnd::NotThere;
    } else if (!(look.identity == o.made)) {
        run.end = put_back(aside, home.path) ? DeleteEnd::NotThere : DeleteEnd::Failed;
    } else if (host::unlink(aside.c_str()) == 0 || errno == ENOENT) {
        run.end = DeleteEnd::Deleted;
    }
    if (is_gone(run.end) && !o.witness.empty()) {
        const std::string witness = parent_folder_of(home.path) + "/" + o.witness;
        if (host_file_holds(witness, o.witness)) host::unlink(witness.c_str());
    }
    return run;
}

}  // namespace

DeleteEnd bounded::delete_if_still(const std::string& host, const FileIdentity& made) {
    const IdentityLook look = host_file_look(host);
    if (look.kind == IdentityLook::Failed) return DeleteEnd::Failed;
    if (look.kind != IdentityLook::Found || !(look.identity == made)) return DeleteEnd::NotThere;
    if (host::unlink(host.c_str()) == 0) return DeleteEnd::Deleted;
    return errno == ENOENT ? DeleteEnd::NotThere : DeleteEnd::Failed;
}

namespace {

// How one delete handed to a queue ended, shared with its step.
struct Try {
    std::atomic<DeleteEnd> end{DeleteEnd::GivenUp};
};

// Owes the delete of `path` as `made` (in place of one owed under its name before: the file
// made last is the one there) and marks it out.
std::string owe(const std::string& path, const FileIdentity& made, const std::string& witness) {
    Registry& r = registry();
    const std::string key = path_key(path);
    const std::string aside = new_temporary_name(last_component(path));
    std::lock_guard lock(r.mu);
    r.owed[key] = Owed{path, folder_key(path), made, witness, aside, "", true};
    r.count.store(r.owed.size());
    return key;
}

// The entry of the delete owed of the file made as `made` under the name keyed `key`: kept
// under that key, or under its aside's once renamed there. end() when there is none.
std::map<std::string, Owed>::iterator find_owed(Registry& r, const std::string& key,
                                                const FileIdentity& made) {
    if (const auto it = r.owed.find(key); it != r.owed.end() && it->second.made == made) return it;
    for (auto it = r.owed.begin(); it != r.owed.end(); ++it)
        if (!it->second.home.empty() && it->second.made == made && path_key(it->second.home) == key)
            return it;
    return r.owed.end();
}

// The step that makes the delete owed under `key` as `made` (as the registry holds it when the
// step runs: one that an earlier step settled is not made twice) and settles the registry: the
// file gone, it is owed no more; renamed aside but not gone, it is owed under its aside name;
// else it is owed, no longer out.
std::function<void()> delete_step(const std::string& key, const FileIdentity& made,
                                  std::shared_ptr<Try> tried) {
    return [key, made, tried] {
        Registry& r = registry();
        Owed o;
        {
            std::lock_guard lock(r.mu);
            const auto it = find_owed(r, key, made);
            if (it == r.owed.end()) {  // settled, or one made since under its name
                tried->end.store(DeleteEnd::NotThere);
                return;
            }
            o = it->second;
        }
        const Run run = delete_made(o);
        tried->end.store(run.end);
        std::lock_guard lock(r.mu);
        const auto it = find_owed(r, key, made);
        const bool still_owed = it != r.owed.end();  // else a file made since has its name
        if (still_owed) r.owed.erase(it);
        const bool set_aside = run.aside && o.home.empty();
        if (!is_gone(run.end) && (still_owed || set_aside)) {
            o.out = false;
            if (set_aside) {
                o.home = o.path;
                o.path = folder_holding(o.home) + o.aside;
            }
            r.owed[path_key(o.path)] = o;
        }
        r.count.store(r.owed.size());
    };
}

// Tries the deletes owed that `which` picks, as settle_owed_deletes says.
void settle(const std::function<bool(const Owed&)>& which, DeleteWait wait) {
    Registry& r = registry();
    if (r.count.load() == 0) return;
    std::vector<std::pair<std::string, Owed>> picked;
    {
        std::lock_guard lock(r.mu);
        for (const auto& [key, o] : r.owed)
            if (which(o) && (wait == DeleteWait::EvenWhenDead || !o.out))
                picked.emplace_back(key, o);
    }
    // Each waited for one bound after its share last answered, as a call is; once one of a
    // share is given up, the others of that share are handed to their queues unwaited (or,
    // UnlessDead, left: the share is known dead), so that a try waits one bound per share.
    std::set<std::string> given_up;  // the shares (on the local disk: folders) given up
    for (auto& [key, o] : picked) {
        if (wait == DeleteWait::UnlessDead && !may_call_on(o.path)) continue;
        {
            std::lock_guard lock(r.mu);
            const auto it = find_owed(r, key, o.made);
            if (it == r.owed.end()) continue;
            it->second.out = true;
        }
        std::string share = share_key(o.path);
        if (share.empty()) share = folder_key(o.path);
        const bool waits = given_up.count(share) == 0;
        const StepEnd end =
            bounded::call_in_folder(delete_step(key, o.made, std::make_shared<Try>()), o.path,
                                    waits ? bound() : bound().zero());
        if (end != StepEnd::Made && waits) {
            if (end == StepEnd::GivenUp) note_dead_share(folder_holding(o.path));
            given_up.insert(share);
        }
    }
}

}  // namespace

DeleteEnd file_delete_bounded(const std::string& path, const FileIdentity& made, DeleteWait wait,
                              const std::string& witness_name) {
    const std::string key = owe(path, made, witness_name);
    const auto tried = std::make_shared<Try>();
    // One that may not be made now (may_call_on) is made in its turn and not waited for.
    const bool waits = wait == DeleteWait::EvenWhenDead || may_call_on(path);
    if (bounded::call_in_folder(delete_step(key, made, tried), path,
                                waits ? bound() : bound().zero()) == StepEnd::GivenUp &&
        waits)
        note_dead_share(folder_holding(path));
    return tried->end.load();
}

void settle_owed_deletes(DeleteWait wait) {
    settle([](const Owed&) { return true; }, wait);
}

void settle_owed_deletes_in_folder(const std::string& dos_path) {
    if (registry().count.load() == 0) return;
    const std::string folder = folder_key(dos_path);
    settle([&](const Owed& o) { return o.folder == folder; }, DeleteWait::UnlessDead);
}

bool delete_owed(const std::string& dos_path) {
    Registry& r = registry();
    if (r.count.load() == 0) return false;
    const std::string key = path_key(dos_path);
    std::lock_guard lock(r.mu);
    for (const auto& [at, o] : r.owed)
        if (at == key || (!o.home.empty() && path_key(o.home) == key)) return true;
    return false;
}

std::size_t owed_delete_count() { return registry().count.load(); }

namespace bounded {

void owe_late_creation(const std::string& path, const FileIdentity& made,
                       const std::string& witness_name) {
    const std::string key = owe(path, made, witness_name);
    call_in_folder(delete_step(key, made, std::make_shared<Try>()), path, bound());
}

void forget_owed_deletes() {
    Registry& r = registry();
    std::lock_guard lock(r.mu);
    r.owed.clear();
    r.count.store(0);
}

}  // namespace bounded

namespace {
// What a reset of the platform forgets (the program's own reset has tried them first, with
// the release of its locks). An in-process restart keeps them: the files are still there.
[[maybe_unused]] const bool kStateRegistered =
    register_state(StateGroup::Platform, [] { bounded::forget_owed_deletes(); });
}  // namespace

}  // namespace con
