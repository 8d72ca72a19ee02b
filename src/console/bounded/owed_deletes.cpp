// The registry of the deletes this station owes, file_delete_bounded that puts a delete in it,
// and the moments that try them again.
#include "console/bounded/owed_deletes.h"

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

namespace con {

using bounded::bound;

namespace {

// A delete owed: the file as made, by the name the program gave it.
struct Owed {
    std::string path;     // its DOS name
    std::string folder;   // folder_key of it
    FileIdentity made;    // the file as made: only that file is deleted
    std::string witness;  // the name of its witness beside it, "" for none
    bool out = false;     // a delete of it is in its folder's queue and has not run
};

// Never destroyed: the queues' threads may outlive the statics.
struct Registry {
    std::mutex mu;
    std::map<std::string, Owed> owed;   // by path_key (file_key.h)
    std::atomic<std::size_t> count{0};  // owed.size(), read without the lock
};

Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

bool is_gone(DeleteEnd end) { return end == DeleteEnd::Deleted || end == DeleteEnd::NotThere; }

// The delete itself, on the queue's thread: the file `path` while its name leads to `made`,
// then, once the file went, its witness, known by what the probe wrote into it (a witness
// left is a stale temporary that the start-up sweep deletes).
DeleteEnd delete_made(const std::string& path, const FileIdentity& made,
                      const std::string& witness) {
    const HostPath hp = host_path(path);
    if (hp.error) return DeleteEnd::NotThere;  // a name that cannot be mapped leads to no file
    const DeleteEnd end = bounded::delete_if_still(hp.path, made);
    if (is_gone(end) && !witness.empty()) {
        const std::string beside = parent_folder_of(hp.path) + "/" + witness;
        if (host_file_holds(beside, witness)) host::unlink(beside.c_str());
    }
    return end;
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
    std::lock_guard lock(r.mu);
    r.owed[key] = Owed{path, folder_key(path), made, witness, true};
    r.count.store(r.owed.size());
    return key;
}

// The step that makes the delete owed under `key` as `o` says and settles the registry: the
// file gone, it is owed no more; else it is owed, no longer out.
std::function<void()> delete_step(const std::string& key, const Owed& o,
                                  std::shared_ptr<Try> tried) {
    return [key, path = o.path, made = o.made, witness = o.witness, tried] {
        const DeleteEnd end = delete_made(path, made, witness);
        tried->end.store(end);
        Registry& r = registry();
        std::lock_guard lock(r.mu);
        const auto it = r.owed.find(key);
        if (it != r.owed.end() && it->second.made == made) {  // not one made since
            if (is_gone(end)) r.owed.erase(it);
            else it->second.out = false;
            r.count.store(r.owed.size());
        }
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
            const auto it = r.owed.find(key);
            if (it == r.owed.end() || !(it->second.made == o.made)) continue;
            it->second.out = true;
        }
        std::string share = share_key(o.path);
        if (share.empty()) share = folder_key(o.path);
        const bool waits = given_up.count(share) == 0;
        if (!bounded::call_in_folder(delete_step(key, o, std::make_shared<Try>()), o.path,
                                     waits ? bound() : bound().zero()) &&
            waits) {
            note_dead_share(folder_holding(o.path));
            given_up.insert(share);
        }
    }
}

}  // namespace

DeleteEnd file_delete_bounded(const std::string& path, const FileIdentity& made, DeleteWait wait,
                              const std::string& witness_name) {
    const std::string key = owe(path, made, witness_name);
    const auto tried = std::make_shared<Try>();
    const Owed o{path, folder_key(path), made, witness_name, true};
    // One that may not be made now (may_call_on) is made in its turn and not waited for.
    const bool waits = wait == DeleteWait::EvenWhenDead || may_call_on(path);
    if (!bounded::call_in_folder(delete_step(key, o, tried), path,
                                 waits ? bound() : bound().zero()) &&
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
    std::lock_guard lock(r.mu);
    return r.owed.count(path_key(dos_path)) > 0;
}

std::size_t owed_delete_count() { return registry().count.load(); }

namespace bounded {

void owe_late_creation(const std::string& path, const FileIdentity& made,
                       const std::string& witness_name) {
    const std::string key = owe(path, made, witness_name);
    const Owed o{path, folder_key(path), made, witness_name, true};
    call_in_folder(delete_step(key, o, std::make_shared<Try>()), path, bound());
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
