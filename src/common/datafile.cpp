#include "common/datafile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "common/lock_wait.h"
#include "common/shared.h"
#include "console/bounded/layer.h"
#include "console/clock.h"
#include "console/errors.h"
#include "console/keyboard.h"
#include "console/runtime.h"
#include "console/state_registry.h"
#include "console/turns.h"
#include "console/unique_fd.h"

namespace common {

namespace {

// What a lock file looked like right after this process wrote it. A station that takes a
// lock over writes a new file in its place: it is ours only while all of device, inode,
// size and modification time still match.
using LockIdentity = con::FileIdentity;

// A pause of the lock's wait: a work in turns (the kitchen's take) may hand the turn back
// after it, so that the screens answer their keys while the lock is waited for.
void PauseInTurns(double seconds) {
    con::sleep_seconds(seconds);
    con::turn_point();
}

// A look that fails or does not answer in time counts as no file (a lock file is never
// deleted unless it was seen to be ours).
std::optional<LockIdentity> IdentityOf(const std::string& dos_path) {
    return con::file_look_bounded(dos_path).found();
}

// The open that holds an anchor's byte-range lock (none where the folder takes no byte-range
// locks). Whenever it goes it is closed through the bounded close, since the folder may not
// answer the close: the lock is let go when that close ends.
class AnchorHold {
public:
    AnchorHold() = default;
    AnchorHold(con::UniqueFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}
    AnchorHold(AnchorHold&&) = default;
    AnchorHold& operator=(AnchorHold&& other) noexcept {
        if (this != &other) {
            LetGo();
            fd_ = std::move(other.fd_);
            path_ = std::move(other.path_);
        }
        return *this;
    }
    ~AnchorHold() { LetGo(); }
    explicit operator bool() const { return bool(fd_); }
    void LetGo() {
        if (fd_) con::close_bounded(std::move(fd_), path_);
    }

private:
    con::UniqueFd fd_;
    std::string path_;
};

// A lock this process holds. No identity: the file was written but could not be looked at
// afterwards, so it is never deleted as ours. The anchor lock is held as long as the entry
// owns its open.
struct HeldLock {
    std::optional<LockIdentity> identity;
    AnchorHold anchor;
    bool keep_anchor = false;  // the anchor outlives the lock's release (KeepDataLockAnchor)
    bool taken_over = false;   // got by writing over a lock file that held STOP (DataLockTakenOver)
};

// The locks this process holds, by lock file name. Never destroyed: every lock is released
// by the exit hooks, and no close is made while the statics go.
std::map<std::string, HeldLock>& held_locks() {
    static auto* locks = new std::map<std::string, HeldLock>;
    return *locks;
}

// The anchors kept past the release of their lock, by lock file name: no station of ours
// takes those locks until this process takes them again or lets the anchor go.
// Never destroyed, as held_locks().
std::map<std::string, AnchorHold>& kept_anchors() {
    static auto* anchors = new std::map<std::string, AnchorHold>;
    return *anchors;
}

// Deletes the lock file `lock` while it is still `written`. One whose delete fails, or is not
// made in time, is a delete the layer owes (console/bounded/owed_deletes.h): tried again at
// the next bounded call on its folder (the next take of the lock among them), at each release
// of a lock and at the exit, while it is still the file written.
void DeleteLockFile(const std::string& lock, const LockIdentity& written) {
    con::file_delete_bounded(lock, written);
}

// While any lock is held the program is in a pass: a stop that a signal asks for waits
// until the files are closed. The key queue gets one pass for all held locks, entered with
// the first and left with the last; the flag says whether it is entered.
bool& in_pass() {
    static bool pass = false;
    return pass;
}

void FollowHeldCount() {
    const bool holding = !held_locks().empty();
    if (holding == in_pass()) return;
    in_pass() = holding;
    if (holding) {
        con::keyboard().enter_pass();
    } else {
        con::keyboard().leave_pass();
    }
}

void EnsureExitHook();

void NoteHeld(const std::string& lock, std::optional<LockIdentity> identity, AnchorHold anchor,
              bool keep_anchor = false) {
    held_locks()[lock] = HeldLock{identity, std::move(anchor), keep_anchor};
    FollowHeldCount();
    EnsureExitHook();
}

// Lets the anchor go (its byte-range lock is on its own open, which only its close lets go), or
// keeps it when asked to (`all` lets every anchor go), then deletes the lock file. Both go
// through the one queue of their folder, the close first: a station that makes the lock file
// anew as soon as this one is gone then finds the anchor free, however late a loaded machine
// runs the close, while one that reads this lock file meanwhile sees it held and waits. A share
// that does not answer keeps both until it does: the delete, made then, deletes the file only
// while it is still the one written.
// The deletes owed from before (lock files of earlier releases, probes) are tried again first.
void ReleaseLock(std::string lock, bool all = false) {  // a copy: it may be the map's own key
    auto it = held_locks().find(lock);
    if (it == held_locks().end()) return;
    HeldLock held = std::move(it->second);
    held_locks().erase(it);
    con::settle_owed_deletes();
    if (held.keep_anchor && held.anchor && !all) kept_anchors()[lock] = std::move(held.anchor);
    else held.anchor.LetGo();
    if (held.identity) DeleteLockFile(lock, *held.identity);
    FollowHeldCount();
}

// Every lock released and every anchor let go, the kept ones too; then, when `settle`, the
// deletes owed are tried once more, waited for even in a folder that did not answer (the
// exit makes that try itself, after its hooks).
void ReleaseAllLocks(bool settle = true) {
    while (!held_locks().empty()) ReleaseLock(held_locks().begin()->first, true);
    kept_anchors().clear();  // each AnchorHold lets its anchor go
    if (settle) con::settle_owed_deletes(con::DeleteWait::EvenWhenDead);
}

// Program state: every held lock released, quietly (as on the way out of the program).
[[maybe_unused]] const bool kStateRegistered = con::register_state(con::StateGroup::Program, [] {
    int ignored = 0;
    con::arm_silent(&ignored);
    ReleaseAllLocks();
    con::disarm_handler();
});

// The exit hook holds the token; when the runtime has run or forgotten its hooks the token
// is gone and the next lock registers the hook again.
std::weak_ptr<int>& exit_hook_token() {
    static std::weak_ptr<int> token;
    return token;
}

void EnsureExitHook() {
    if (!exit_hook_token().expired()) return;
    auto token = std::make_shared<int>(0);
    exit_hook_token() = token;
    // The runtime runs its hooks under its own silent handler.
    con::on_program_exit([token] { ReleaseAllLocks(false); });
}

// Reads the first text item of the lock file through `file_number`. NotReady: the folder
// did not answer the open in time (error 71 raised), so it is looked at no further.
LockRead ReadLock(int file_number, const std::string& lock, std::string& item) {
    item.clear();
    if (!con::file_open_bounded(file_number, lock, con::OpenMode::Input, 128, con::Access::Read)) {
        if (con::last_error() == con::err::DiskNotReady) return LockRead::NotReady;
        return IdentityOf(lock) ? LockRead::Unreadable : LockRead::Missing;
    }
    const bool got = con::input_item(file_number, item);
    const long long length = con::file_length(file_number);
    con::file_close(file_number);
    if (!got) {
        item.clear();
        return length == 0 ? LockRead::Empty : LockRead::Item;
    }
    return LockRead::Item;
}

// How a claim of the lock ended.
enum class Claim {
    Held,     // this station holds the lock (and the anchor where the folder takes one)
    Live,     // another station of ours holds the anchor: it is alive and holds the lock
    Changed,  // the lock file is not the one the wait counted on: the count starts again
    Failed,   // the lock file could not be written
};

// How a try of the anchor ended.
enum class AnchorTake {
    Held,      // `hold` holds it (or no lock can be placed there: `hold` is empty)
    Busy,      // another station holds it
    NotReady,  // the folder did not answer in time (error 71 raised)
};

// Takes the anchor of `anchor_path` into `hold`.
AnchorTake TakeAnchor(const std::string& anchor_path, AnchorHold& hold) {
    con::UniqueFd holder;
    const std::optional<con::ByteLock> got = con::anchor_try_lock_bounded(anchor_path, holder);
    if (!got) return AnchorTake::NotReady;
    if (*got == con::ByteLock::Busy) return AnchorTake::Busy;
    hold = AnchorHold(std::move(holder), anchor_path);
    return AnchorTake::Held;
}

// The anchor for a lock file this station has just made. A station that releases its lock
// lets its anchor go before its lock file is deleted (both in its folder's order), so the
// anchor is free once the file is gone; a busy one is looked at again every millisecond for
// one poll period of real time all the same (on no program clock: a virtual one stands still
// meanwhile), however slowly a loaded machine runs the looks.
AnchorTake TakeAnchorWithinPollPeriod(const std::string& anchor_path, AnchorHold& hold) {
    using Steady = std::chrono::steady_clock;
    const Steady::time_point until =
        Steady::now() + std::chrono::duration_cast<Steady::duration>(
                            std::chrono::duration<double>(kLockPollSeconds));
    AnchorTake took = TakeAnchor(anchor_path, hold);
    while (took == AnchorTake::Busy && Steady::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        took = TakeAnchor(anchor_path, hold);
    }
    return took;
}

// The anchor a claim holds the lock with: taken by the claim, or (`kept`) the one this
// process kept with a lock that was taken over from it and that it takes again.
struct AnchorSource {
    const std::string& path;
    HeldLock* kept = nullptr;
};

// Notes the lock file `written` as held with the anchor of `source`.
void NoteClaimed(const std::string& lock, const AnchorSource& source,
                 std::optional<LockIdentity> written, AnchorHold anchor) {
    if (source.kept) source.kept->identity = written;
    else NoteHeld(lock, written, std::move(anchor));
}

// The lock file this station has just made from nothing, `written` as its create saw it: held
// with the anchor. Without the anchor a live station holds the update lock although its lock
// file is gone (someone else deleted it), or the folder stopped answering: the one just made
// is taken back (once the share answers, while it is still that file).
Claim ClaimCreated(const std::string& lock, const AnchorSource& source,
                   const std::optional<LockIdentity>& written) {
    if (source.kept) {
        NoteClaimed(lock, source, written, {});
        return Claim::Held;
    }
    AnchorHold anchor;
    const AnchorTake took = TakeAnchorWithinPollPeriod(source.path, anchor);
    if (took != AnchorTake::Held) {
        if (written) DeleteLockFile(lock, *written);
        return took == AnchorTake::Busy ? Claim::Live : Claim::Failed;
    }
    NoteHeld(lock, written, std::move(anchor));
    return Claim::Held;
}

// Writes the lock file in place of `counted`, one that reads as free or that the wait has
// counted 5 seconds on: only with the anchor (a station of ours that holds it is alive) and
// only while the file is still that one. After a take-over of a held lock the new file
// counts as ours only when it is still ours 0.1 s after it was written (a register that
// took the lock over at the same moment wrote over it).
Claim TakeOver(const std::string& lock, const AnchorSource& source,
               const std::optional<LockIdentity>& counted, bool held) {
    AnchorHold anchor;
    if (!source.kept) {
        const AnchorTake took = TakeAnchor(source.path, anchor);
        if (took == AnchorTake::Busy) return Claim::Live;
        if (took == AnchorTake::NotReady) return Claim::Failed;
    }
    // Returned without NoteHeld: the anchor goes with `anchor`.
    if (IdentityOf(lock) != counted) return Claim::Changed;
    if (!con::file_replace_bounded(lock, kLockContent)) return Claim::Failed;
    const std::optional<LockIdentity> written = IdentityOf(lock);
    // Held from here, so that a way out during the pause deletes it as ours.
    NoteClaimed(lock, source, written, std::move(anchor));
    if (!held) return Claim::Held;
    PauseInTurns(kLockRecheckSeconds);
    if (IdentityOf(lock) == written) return Claim::Held;
    // Another file by now: left in place. A kept anchor stays kept; a taken one is let go.
    if (source.kept) source.kept->identity.reset();
    else ReleaseLock(lock);
    return Claim::Changed;
}

// Takes the update lock `lock`; runs under the silent handler. False when the lock file
// could not be written, or a live station of ours holds the lock (`live` says how long
// this station waits for it then; error 70 is raised when it gives up). Each read of the
// lock file leads to a claim (ClaimCreated, TakeOver) or to the next read a poll period
// later: a missing lock file is made; a free one, or one held for the whole count, is
// taken over.
bool TakeLock(int file_number, const std::string& lock, const AnchorSource& anchor,
              LiveHolder live) {
    // A lock file of this station's that an earlier release could not delete holds nobody
    // up, this station either: the first call below (the exclusive create) is a bounded call on
    // its folder, which tries the deletes owed there first.
    LockWait wait(live);
    bool over = false;  // the claim writes over a lock file that held STOP
    // The first try is the exclusive create alone: it takes a free lock (no lock file) as the
    // read that finds none and the create after it would, with a third of their round trips to
    // the share; a lock file that is there fails it, and is read then.
    for (bool unread = true;; unread = false) {
        if (!unread) con::turn_point();  // between two reads of the lock file
        std::string item;
        const LockRead read = unread ? LockRead::Missing : ReadLock(file_number, lock, item);
        if (read == LockRead::NotReady) return false;
        wait.Count(read == LockRead::Missing ? std::nullopt : IdentityOf(lock));
        const bool waited_out = wait.WaitedOut();
        std::optional<Claim> claim;
        if (read == LockRead::Missing) {
            bool existed = false;
            LockIdentity made;  // none (all zero) when the create could not look at it
            if (con::file_create_exclusive_bounded(lock, kLockContent, &existed, &made)) {
                // The read of a missing lock file fails, which leaves ErrorFlag 1 (the
                // opener's callers see it so); one that was left out fails all the same.
                if (unread) con::raise_error(con::err::FileNotFound, "OPEN " + lock);
                over = false;
                claim = ClaimCreated(
                    lock, anchor,
                    made == LockIdentity{} ? std::nullopt : std::optional<LockIdentity>(made));
            } else if (!existed) {
                return false;
            } else if (unread) {
                continue;  // a lock file is there: read it
            } else if (wait.FirstLostRace()) {
                // Another station was quicker: its lock is read at once (after a pause when
                // this keeps happening).
                continue;
            } else if (waited_out) {
                // Something that is no lock file holds the name: replacing it fails.
                over = true;
                claim = TakeOver(lock, anchor, wait.Counted(), true);
            }
        } else {
            const bool held = wait.Holds(read, item);
            over = held;
            if (!held || waited_out) claim = TakeOver(lock, anchor, wait.Counted(), held);
        }
        if (claim == Claim::Held) {
            held_locks()[lock].taken_over = over;
            return true;
        }
        if (claim == Claim::Failed) return false;
        if (claim == Claim::Changed) continue;
        // A live holder: never taken over.
        if (claim == Claim::Live) wait.MetLiveHolder();
        if (wait.GivesUp()) {
            con::raise_error(con::err::PermissionDenied, "OpenDataFile");
            return false;
        }
        PauseInTurns(kLockPollSeconds);
    }
}

bool OpenRecordFile(int file_number, const std::string& path, int record_length, con::Access access,
                    con::Create create) {
    return con::file_open(file_number, path, con::OpenMode::Random, record_length, access, create);
}

DataFileReads& data_file_reads() {
    static DataFileReads reads = DataFileReads::Bounded;
    return reads;
}

// An open of a file of the data folder: through the bounded open, so that a folder that does
// not answer fails it with error 71 instead of holding up the station.
bool OpenInDataFolder(int file_number, const std::string& path, con::OpenMode mode,
                      int record_length, con::Access access, con::Create create) {
    if (data_file_reads() == DataFileReads::Bounded)
        return con::file_open_bounded(file_number, path, mode, record_length, access, create);
    return con::file_open(file_number, path, mode, record_length, access, create);
}

// Takes the lock of an open without a data folder, trying again with growing pauses until
// kLockWaitSeconds after `start`. False when it was not granted in time or the file takes
// no locks: the open then goes on as after a taken-over update lock.
bool WaitForOpenLock(int file_number, double start) {
    double pause = kOpenLockFirstPause;
    for (;;) {
        switch (con::file_try_lock(file_number, kOpenLockOffset, 1)) {
            case con::ByteLock::Granted: return true;
            case con::ByteLock::Unsupported: return false;
            case con::ByteLock::Busy: break;
        }
        if (std::fabs(con::timer() - start) >= kLockWaitSeconds) return false;
        PauseInTurns(pause);
        pause = std::min(pause * 2, kLockPollSeconds);
    }
}

// Mode 4 without a data folder: the record file, locked for this open. A file that was
// removed or replaced while the lock was awaited (an erase, a failed first save of another
// station) is not the page file any more: the name is opened again.
bool OpenLocked(int file_number, const std::string& path, int record_length, con::Create create) {
    const double start = con::timer();
    for (;;) {
        if (!OpenRecordFile(file_number, path, record_length, con::Access::ReadWrite, create))
            return false;
        if (!WaitForOpenLock(file_number, start) || con::file_still_named(file_number)) return true;
        con::file_close(file_number);
    }
}

}  // namespace

namespace {

[[maybe_unused]] const bool kReadsRegistered = con::register_state(
    con::StateGroup::Program, [] { data_file_reads() = DataFileReads::Bounded; });

}  // namespace

void SetDataFileReads(DataFileReads reads) { data_file_reads() = reads; }

std::string DataFileBase(const std::string& base) {
    return base.empty() ? shared().DataFileName : base;
}

std::string DataFilePath(const std::string& extension, const std::string& base) {
    return shared().DataPath + DataFileBase(base) + extension;
}

std::string LockName(const std::string& base) {
    const size_t slash = base.find('\\');
    const std::string part = slash == std::string::npos ? base : base.substr(slash + 1);
    std::string name(1, '_');
    if (part.size() >= 2) name.append(part, 1, 7);
    return name;
}

std::string LockFilePath(const std::string& extension, const std::string& base) {
    return shared().DataPath + LockName(DataFileBase(base)) + extension;
}

std::string AnchorFilePath(const std::string& extension, const std::string& base) {
    return shared().DataPath + ".anchor." + LockName(DataFileBase(base)) + extension;
}

bool OpenDataFile(int file_number, int record_length, int mode, const std::string& extension,
                  const std::string& base, con::Create create, LiveHolder live) {
    const bool no_folder = shared().DataPath.empty();
    const std::string data = DataFilePath(extension, base);

    if (mode < 0) {
        con::raise_error(con::err::IllegalFunctionCall, "OpenDataFile");
        mode = 1;
    }
    // Without a data folder the files are the program folder's: opened on this thread.
    const auto open = no_folder ? con::file_open : OpenInDataFolder;
    switch (mode) {
        case 2:
            return open(file_number, data, con::OpenMode::Output, 128, con::Access::Write,
                        con::Create::Yes);
        case 3:
            return open(file_number, data, con::OpenMode::Input, 128, con::Access::Read,
                        con::Create::Yes);
        case 4: break;
        default:
            return open(file_number, data, con::OpenMode::Random, record_length,
                        no_folder ? con::Access::ReadWrite : con::Access::Read, create);
    }

    if (no_folder) {
        const bool open = OpenLocked(file_number, data, record_length, create);
        disarm_handlers();
        return open;
    }

    const std::string lock = LockFilePath(extension, base);
    arm_silent_handler();
    bool opened = false;
    if (con::file_is_open(file_number)) {
        // The lock file is read through this number, so it has to be free.
        con::raise_error(con::err::FileAlreadyOpen, "OpenDataFile");
    } else if (const auto kept = kept_anchors().find(lock); kept != kept_anchors().end()) {
        // The anchor kept from an earlier hold: the lock is taken with it, and it stays kept
        // (never let go here, whatever the open does) until KeepDataLockAnchor lets it go.
        AnchorHold anchor = std::move(kept->second);
        kept_anchors().erase(kept);
        NoteHeld(lock, std::nullopt, std::move(anchor), true);
        const std::string anchor_path = AnchorFilePath(extension, base);
        if (TakeLock(file_number, lock, {anchor_path, &held_locks()[lock]}, live))
            opened = OpenInDataFolder(file_number, data, con::OpenMode::Random, record_length,
                                      con::Access::ReadWrite, create);
        if (!opened) ReleaseLock(lock);
    } else if (const std::string anchor = AnchorFilePath(extension, base);
               TakeLock(file_number, lock, {anchor}, live)) {
        opened = OpenInDataFolder(file_number, data, con::OpenMode::Random, record_length,
                                  con::Access::ReadWrite, create);
        if (!opened) ReleaseLock(lock);
    }
    disarm_handlers();
    return opened;
}

void CloseDataFile(int file_number, const std::string& extension, const std::string& base) {
    con::file_close(file_number);
    if (shared().DataPath.empty()) return;
    const std::string lock = LockFilePath(extension, base);
    arm_silent_handler();
    ReleaseLock(lock);
    disarm_handlers();
}

void HandBackDataLock(int file_number, const std::string& extension, const std::string& base) {
    con::file_close(file_number);
    if (shared().DataPath.empty()) return;
    const std::string lock = LockFilePath(extension, base);
    // Without its identity the file is never deleted as this process's.
    if (const auto it = held_locks().find(lock); it != held_locks().end())
        it->second.identity.reset();
    arm_silent_handler();
    ReleaseLock(lock);
    disarm_handlers();
}

void ReleaseAllDataLocks() {
    if (held_locks().empty() && kept_anchors().empty() && con::owed_delete_count() == 0) return;
    arm_silent_handler();
    ReleaseAllLocks();
    disarm_handlers();
}

int HeldDataLockCount() { return static_cast<int>(held_locks().size()); }

std::optional<con::FileIdentity> HeldDataLockIdentity(const std::string& extension,
                                                      const std::string& base) {
    const auto it = held_locks().find(LockFilePath(extension, base));
    if (it == held_locks().end()) return std::nullopt;
    return it->second.identity;
}

bool DataLockStillHeld(const std::string& extension, const std::string& base) {
    const auto it = held_locks().find(LockFilePath(extension, base));
    if (it == held_locks().end() || !it->second.identity) return false;
    arm_silent_handler();
    const bool held = IdentityOf(it->first) == it->second.identity;
    disarm_handlers();
    return held;
}

bool RetakeDataLock(int file_number, const std::string& extension, const std::string& base) {
    const std::string lock = LockFilePath(extension, base);
    const auto it = held_locks().find(lock);
    if (it == held_locks().end()) return false;
    if (DataLockStillHeld(extension, base)) return true;
    arm_silent_handler();
    bool taken = false;
    if (con::file_is_open(file_number)) {
        con::raise_error(con::err::FileAlreadyOpen, "RetakeDataLock");
    } else {
        // Not ours any more: never deleted as ours, whatever becomes of the wait.
        it->second.identity.reset();
        const std::string anchor = AnchorFilePath(extension, base);
        taken = TakeLock(file_number, lock, {anchor, &it->second}, LiveHolder::EndWait);
    }
    disarm_handlers();
    return taken;
}

bool DataLockTakenOver(const std::string& extension, const std::string& base) {
    const auto it = held_locks().find(LockFilePath(extension, base));
    return it != held_locks().end() && it->second.taken_over;
}

void KeepDataLockAnchor(const std::string& extension, const std::string& base, bool keep) {
    const std::string lock = LockFilePath(extension, base);
    if (const auto held = held_locks().find(lock); held != held_locks().end()) {
        held->second.keep_anchor = keep && held->second.anchor;
        return;
    }
    const auto kept = kept_anchors().find(lock);
    if (keep || kept == kept_anchors().end()) return;
    kept_anchors().erase(kept);  // its AnchorHold lets the anchor go
}

bool DataLockAnchorKept(const std::string& extension, const std::string& base) {
    const std::string lock = LockFilePath(extension, base);
    const auto held = held_locks().find(lock);
    if (held != held_locks().end()) return held->second.keep_anchor;
    return kept_anchors().count(lock) > 0;
}

bool AdoptDataLock(const std::string& extension, const std::string& base,
                   const con::FileIdentity& identity) {
    const std::string lock = LockFilePath(extension, base);
    arm_silent_handler();
    bool adopted = false;
    const auto held = held_locks().find(lock);
    if (held != held_locks().end()) {
        // Held already (with its anchor): still ours while it is that file.
        adopted = held->second.identity == identity && IdentityOf(lock) == identity;
    } else if (const auto kept = kept_anchors().find(lock); kept != kept_anchors().end()) {
        // The anchor this process kept: adopted with it, and it stays kept.
        adopted = IdentityOf(lock) == identity;
        if (adopted) {
            AnchorHold anchor = std::move(kept->second);
            kept_anchors().erase(kept);
            NoteHeld(lock, identity, std::move(anchor), true);
        }
    } else if (AnchorHold anchor;
               TakeAnchor(AnchorFilePath(extension, base), anchor) == AnchorTake::Held) {
        // With the anchor no station of ours can take the file over meanwhile (it goes with
        // `anchor` when the file is another).
        adopted = IdentityOf(lock) == identity;
        if (adopted) NoteHeld(lock, identity, std::move(anchor));
    }
    disarm_handlers();
    return adopted;
}

}  // namespace common
