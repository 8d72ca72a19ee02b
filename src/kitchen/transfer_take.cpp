#include "kitchen/transfer_take.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/datafile.h"
#include "common/shared.h"
#include "console/bounded/layer.h"
#include "console/clock.h"
#include "console/files.h"
#include "console/errors.h"
#include "console/state_registry.h"
#include "console/temporaries.h"
#include "kitchen/order_journal_settle.h"
#include "kitchen/pass_turns.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

constexpr long long kRecord = kTransferRecordBytes;
constexpr double kHoldOffSeconds = 2.0;
// How many times one take takes its lock again (each after a register took it over, 5
// seconds at least) before it leaves the file as read.
constexpr int kMostRetakes = 4;
// How long a tail read under a lock taken over may wait for the rest of its order: the
// lock's own wait, after which a register that still held it would have lost it.
constexpr double kTailWaitSeconds = 5.0;

// The transfer file remembered as taken in part. It outlives the program group's reset on
// purpose: an in-process restart leaves the file where it was (undeletable, or begun by a
// take that failed), and forgetting it would take its orders a second time. Its own
// lifetime is the process's.
TakenPrefix& remembered() {
    static TakenPrefix p;
    return p;
}

[[maybe_unused]] const bool kRememberedRegistered =
    con::register_state(con::StateGroup::Process, [] { remembered() = {}; });

// Whether `id` is the remembered file by its device and inode: enough to pass over an
// unchanged file, never to take one as the remembered file (Resume).
bool SameInode(const TakenPrefix& p, const con::FileIdentity& id) {
    return p.set && p.device == id.device && p.inode == id.inode;
}

// Every look of the take at the transfer file and at its lock file, bounded: a share that
// does not answer in time is a failed look (error 71), never a missing file. Only a missing
// name is gone: a look that fails (also EIO, ESTALE, ETIMEDOUT of a share that stopped
// answering, a folder on the way that is no folder) says nothing about the file, which then
// stays remembered as it was read, and `failed` is set: the take keeps its anchor (Run). A
// name that is no regular file (error 75) is an answer.
con::IdentityLook LookAt(const std::string& path, bool& failed) {
    TakeTurn();
    con::IdentityLook look = con::file_look_bounded(path);
    if (look.kind == con::IdentityLook::Failed && look.error != con::err::PathAccess) failed = true;
    return look;
}

// When the last take failed (absolute seconds of the clock): the next take waits 2 seconds
// from then.
double& failed_at() {
    static double t = -1e18;
    return t;
}

// When the last take left the file remembered as read: taken again unchanged, to try its
// delete again, 2 seconds from then.
double& kept_at() {
    static double t = -1e18;
    return t;
}

// When a pass last tried to sync the folder of a remembered file found gone.
double& gone_synced_at() {
    static double t = -1e18;
    return t;
}

// A delete or replace of the transfer file that a take gave up on while it was still out:
// the file it was made on stays open under file::LateTransfer, so that what a register wrote
// into it past the bytes taken can still go back into the file of the name once the change
// has landed (FinishLateChange), as it does when the change answers in time (TakeBackLate).
struct LateChange {
    bool set = false;
    std::uint64_t device = 0, inode = 0;  // the file the change was made on
    long long taken = 0;                  // its bytes taken
    long long ours = 0;  // the bytes the replace put at the start of the new file; 0: a delete
    bool tried = false;  // a write-back was not known to be made: it may have landed
    bool ended = false;  // a folder sync answered after it: the change has ended
};

LateChange& late() {
    static LateChange l;
    return l;
}

// When a pass last synced the folder to learn whether a late change has ended.
double& late_synced_at() {
    static double t = -1e18;
    return t;
}

// Whether the change kept in late() has ended, landed or not: a sync of its folder, which
// its folder's queue makes after it, has answered.
bool LateChangeEnded(const std::string& path) {
    LateChange& l = late();
    if (!l.ended && l.set && con::folder_sync_bounded(path) == con::SyncEnd::Synced) l.ended = true;
    return l.ended;
}

[[maybe_unused]] const bool kHoldOffRegistered = con::register_state(con::StateGroup::Program, [] {
    late() = {};
    late_synced_at() = -1e18;
    failed_at() = -1e18;
    kept_at() = -1e18;
    gone_synced_at() = -1e18;
});

// The tail a take left in the file after a take-over (the bytes past its last whole order,
// up to the file's end): where it began and ended, its hash, and since when it stands so.
struct WaitingTail {
    bool set = false;
    long long from = 0, end = 0;
    std::uint64_t hash = kEmptyHash;
    double since = 0;
    bool operator==(const WaitingTail& o) const {
        return set == o.set && from == o.from && end == o.end && hash == o.hash;
    }
};

WaitingTail& waiting_tail() {
    static WaitingTail tail;
    return tail;
}

[[maybe_unused]] const bool kTailRegistered =
    con::register_state(con::StateGroup::Program, [] { waiting_tail() = {}; });

bool TwoSecondsSince(double t) {
    return std::fabs(con::clock().absolute_seconds() - t) >= kHoldOffSeconds;
}

std::string WholeRecords(std::string bytes) {
    bytes.resize(size_t((bytes.size() + kRecord - 1) / kRecord * kRecord), '\0');
    return bytes;
}

std::string EndRecord() {
    std::string r(size_t(kRecord), ' ');
    r.replace(0, 5, "*****");
    return r;
}

common::CodeRange KitchenRange() {
    const auto& range = state().KitchenCodeRange;
    return common::CodeRange{range[0], range[1]};
}

// One take of the file: what was read, handed over and left.
class Take {
public:
    Take(const TransferTake& how, const TakeOrders& take, const SecureTaken& secure)
        : how_(how), take_(take), secure_(secure), path_(TransferFilePath()) {}

    TakeOutcome Run() {
        const std::string& ext = state().TransferExtension;
        TakeTurn();
        if (!Open()) {
            // A lock held already is released all the same.
            if (how_.lock_held) common::CloseDataFile(how_.file_number, ext, "");
            return TakeOutcome::Failed;
        }
        common::arm_silent_handler();
        round_.lock = common::HeldDataLockIdentity(ext, "");
        NoteHowLocked();
        TakeTurn();
        const TakeOutcome outcome = Locked();
        TakeTurn();
        con::file_close_bounded(how_.file_number);
        common::KeepDataLockAnchor(ext, "", KeepsAnchor(outcome));
        TakeTurn();
        // A tail left for a register whose lock this take took over: the lock goes back to
        // it, so that no take reads the file as whole before that register has let it go.
        if (tail_left_ && LockOurs()) common::HandBackDataLock(how_.file_number, ext, "");
        else common::CloseDataFile(how_.file_number, ext, "");
        common::disarm_handlers();
        return outcome;
    }

private:
    // Whether the anchor outlives this take: while the file stays remembered as read, the
    // take not finished (its retakes used up, a look or a call on the share that failed, an
    // order not whole yet, a change not made durable). The lock file is let go as ever (a
    // register must not wait on this station), but no station of ours takes the file and
    // files what this station took until a pass of this one has finished it.
    bool KeepsAnchor(TakeOutcome outcome) const {
        const TakenPrefix& p = remembered();
        return outcome != TakeOutcome::Gone && p.set && p.durable;
    }

    con::IdentityLook Look(const std::string& path) const { return LookAt(path, look_failed_); }

    // The open runs under the lock's own silent handler and returns with none armed.
    bool Open() {
        if (!how_.lock_held)
            return common::OpenDataFile(how_.file_number, int(kRecord), 4,
                                        state().TransferExtension, "", con::Create::NoCreate);
        common::arm_silent_handler();
        const bool open =
            con::file_open_bounded(how_.file_number, path_, con::OpenMode::Random, int(kRecord),
                                   con::Access::ReadWrite, con::Create::NoCreate);
        common::disarm_handlers();
        return open;
    }

    TakeOutcome Locked() {
        if (const std::optional<TakeOutcome> finished = FinishLateChange()) return *finished;
        if (how_.late_change_only) return TakeOutcome::Kept;
        const con::IdentityLook look = Look(path_);
        if (look.kind != con::IdentityLook::Found)
            return look.gone() ? TakeOutcome::Gone : TakeOutcome::Failed;
        const con::FileIdentity& id = look.identity;
        round_.device = id.device;
        round_.inode = id.inode;
        // Another file, or one that no longer begins with the bytes taken: read it whole.
        if (!Resume(id)) {
            // A prefix that could not be read says nothing: the file stays remembered.
            if (call_failed_) return TakeOutcome::Failed;
            remembered() = {};
        }
        for (int retakes = 0;; ++retakes) {
            const Reading read = ReadAll();
            // A call on the share gave up: the pass ends at once, what was taken remembered.
            if (read == Reading::Failed) return LeaveAsRead(TakeOutcome::Failed);
            if (read == Reading::LookFailed) return LeaveAsRead(Unchanged());
            if (shrunk_ || secure_failed_) return TakeOutcome::Failed;
            TakeOutcome outcome = Unchanged();
            if (read == Reading::Done) {
                // What follows the last whole order: the end of the file, or the rest of an
                // order a register that lost its lock to this take may still be writing.
                if (End() > Taken()) {
                    if (!TailIsTheEnd()) {
                        tail_left_ = true;
                        return LeaveAsRead(outcome);
                    }
                    Hand(true);
                    if (!Secure()) return TakeOutcome::Failed;
                    outcome = Unchanged();
                }
                waiting_tail() = {};
                taken_over_ = false;
                outcome = left_.empty() ? Delete() : LeaveOrders();
                if (!taken_over_) return outcome;
            }
            // The lock was taken over (or the file grew) before the file was read through or
            // changed: with the anchor still held, so that no station of ours takes the file,
            // the lock is taken again and what came meanwhile is read and handed over first.
            if (retakes == kMostRetakes || !Retake()) return LeaveAsRead(outcome);
        }
    }

    // What the take did, the file unchanged.
    TakeOutcome Unchanged() const {
        if (failed_) return TakeOutcome::Failed;
        return any_taken_ ? TakeOutcome::Taken : TakeOutcome::Kept;
    }

    // The file stays as it is: remembered as read when this take (or the one it resumed) took
    // from it, so that the next take reads only what lies past that; else untouched.
    TakeOutcome LeaveAsRead(TakeOutcome outcome) {
        if (any_taken_ || start_ > 0) KeepAsRead(round_.untaken_from);
        else remembered() = {};
        return outcome;
    }

    // Takes the update lock again after it was taken over, keeping the anchor (at once when
    // it is still this take's).
    bool Retake() {
        if (common::shared().DataPath.empty()) return true;
        const std::string& ext = state().TransferExtension;
        const bool retaken = common::RetakeDataLock(how_.spare_number, ext, "");
        common::arm_silent_handler();
        round_.lock = common::HeldDataLockIdentity(ext, "");
        NoteHowLocked();
        return retaken && round_.lock;
    }

    // Whether the lock held now was got without taking it over from another holder: while
    // it stays this take's, no register writes, and the bytes read are the whole file. A
    // lock adopted from a crashed take counts as taken over.
    void NoteHowLocked() {
        clean_lock_ = !how_.lock_held && !common::DataLockTakenOver(state().TransferExtension, "");
    }

    // Whether the bytes past the last whole order end the file as the register left it:
    // read under a lock got without a take-over, or, after one, standing unchanged for the
    // lock's 5 seconds. Else the tail waits, noted with the time it was first seen so, and
    // the lock goes back to the register it was taken from (Run): the next take reads it
    // under a lock of its own once that register has let the lock go, or takes it over again
    // after 5 seconds, when the tail has stood that long.
    bool TailIsTheEnd() {
        if (clean_lock_) return true;
        WaitingTail seen;
        seen.set = true;
        seen.from = Taken();
        seen.end = End();
        seen.hash = ContinueHash(kEmptyHash, std::string_view(bytes_).substr(parsed_));
        const double now = con::clock().absolute_seconds();
        if (waiting_tail() == seen) return now - waiting_tail().since >= kTailWaitSeconds;
        seen.since = now;
        waiting_tail() = seen;
        return false;
    }

    // Goes on after the bytes a remembered take took, when this is still that file: one that
    // begins with exactly those bytes, whatever its device and inode (a share mounted again
    // gives other ones). Registers only append to the file, and a new one begins with new
    // orders.
    bool Resume(const con::FileIdentity& id) {
        const TakenPrefix p = remembered();
        if (!p.set || id.size < p.length) return false;
        std::string prefix;
        if (!Bytes(0, p.length, prefix) || ContinueHash(kEmptyHash, prefix) != p.hash) return false;
        start_ = round_.start = round_.length = p.length;
        hash_ = round_.start_hash = round_.hash = p.hash;
        round_.untaken_from = p.length;
        if (p.untaken_from < p.length) {
            // The orders left for the file stay, and so does everything after them.
            const std::string left = prefix.substr(size_t(p.untaken_from));
            const TransferParse parse =
                ParseTransferRecords(left, KitchenRange(), how_.time8, false, true);
            for (const auto& order : parse.orders) Keep(order, left, 0);
            leaving_ = any_taken_ = true;
            round_.untaken_from = p.untaken_from;
        }
        return true;
    }

    // The file's length now, bounded; -1 when it cannot be taken (the call failed or gave up).
    long long Length() {
        TakeTurn();
        auto& sh = common::shared();
        sh.ErrorFlag = 0;
        const long long length = con::file_length_bounded(how_.file_number);
        call_failed_ = call_failed_ || sh.ErrorFlag != 0;
        return sh.ErrorFlag == 0 ? length : -1;
    }

    // Bytes [from, to) of the open transfer file, bounded; fewer when it ends before `to`.
    // False when the read failed or gave up.
    bool Bytes(long long from, long long to, std::string& out) {
        out.clear();
        if (to > from) TakeTurn();
        if (to <= from || con::file_read_at_bounded(how_.file_number, from, size_t(to - from), out))
            return true;
        call_failed_ = true;
        return false;
    }

    long long End() const { return start_ + (long long)bytes_.size(); }  // bytes read
    long long Taken() const { return start_ + (long long)parsed_; }      // whole orders read

    enum class Reading {
        Done,        // read up to a length seen under the lock, or stopped (shrunk, not secured)
        TakenOver,   // the lock is another's: what lies past the bytes read is not read
        LookFailed,  // the look at the lock file said nothing
        Failed,      // a length or read of the file failed or gave up
    };

    // Reads the file and hands its orders over in rounds, one per read, while it grows. Each
    // length is taken for one seen under this take's lock only when the lock file is still
    // the one it wrote after it was seen, and bounds the read: what a register that took the
    // lock over writes meanwhile (an order in parts) is never read while it writes.
    Reading ReadAll() {
        for (;;) {
            // From where the last read ended: the file's start (or the bytes taken before), or,
            // after the lock was taken again, the bytes this take read already.
            const long long length = Length();
            if (length < 0) return Reading::Failed;
            const bool ours = LockOurs();
            if (look_failed_) return Reading::LookFailed;
            if (!ours) {
                taken_over_ = true;
                return Reading::TakenOver;
            }
            if (length == End()) return Reading::Done;
            std::string more;
            if (length > End() && !Bytes(End(), length, more)) return Reading::Failed;
            if (length < End() || End() + (long long)more.size() < length) {
                shrunk_ = true;  // cut or replaced by someone else meanwhile: leave it be
                return Reading::Done;
            }
            bytes_ += more;
            Hand();
            if (!Secure()) return Reading::Done;
        }
    }

    // Parses what is not parsed yet and hands its orders over (or keeps them for the file).
    // While the file may still grow, whole orders only, each closed by its end mark, so that
    // the bytes after them begin an order; `end`: the bytes read are the whole file, whose
    // last order may end at its end and whose short last record ends it.
    void Hand(bool end = false) {
        const bool from_record1 = start_ == 0 && !record1_parsed_;
        const TransferParse parse =
            ParseTransferRecords(std::string_view(bytes_).substr(parsed_), KitchenRange(),
                                 how_.time8, from_record1, end);
        if (from_record1 && parse.records_used > 0) record1_parsed_ = true;
        // After a turn of the screens (which may have changed the store), a round begins anew
        // from what this take secured so far, as a take that resumes those bytes would.
        if (any_taken_ && !leaving_ && !parse.orders.empty() && TurnsTaken() != turns_seen_) {
            round_.start = Taken();
            round_.start_hash = hash_;
        }
        // The round covers its orders' bytes before the journal hears of it.
        const size_t was = parsed_;
        parsed_ = std::min(parsed_ + size_t(parse.records_used * kRecord), bytes_.size());
        hash_ = ContinueHash(hash_, std::string_view(bytes_).substr(was, parsed_ - was));
        round_.length = Taken();
        round_.hash = hash_;
        Deliver(parse.orders, was);
        if (!leaving_) round_.untaken_from = Taken();
    }

    // Orders go to the taker in file order until it takes no more; from then on every
    // order stays for the file. The journal hears of each round first.
    void Deliver(const std::vector<TransferOrderLines>& orders, size_t at) {
        const NoTurns filing;  // handed over and secured in one turn
        turns_seen_ = TurnsTaken();
        size_t taken = 0;
        if (!leaving_ && !orders.empty()) {
            round_.untaken_from = start_ + (long long)at + orders[0].first_record * kRecord;
            if (how_.journal && !how_.journal->Intent(round_, orders.size())) {
                failed_ = true;
            } else {
                bool failed = false;
                taken = std::min(take_(orders, failed), orders.size());
                if (taken > 0) any_taken_ = unsecured_ = true;
                failed_ = failed_ || failed;
            }
            leaving_ = taken < orders.size();
            if (leaving_)
                round_.untaken_from = start_ + (long long)at + orders[taken].first_record * kRecord;
        }
        for (size_t i = taken; i < orders.size(); ++i) Keep(orders[i], bytes_, at);
    }

    // The records of an order left for the file, closed by an end mark.
    void Keep(const TransferOrderLines& order, std::string_view source, size_t at) {
        const size_t from = std::min(at + size_t(order.first_record * kRecord), source.size());
        const size_t count = size_t((order.end_record - order.first_record) * kRecord);
        left_ += WholeRecords(std::string(source.substr(from, count)));
        if (!order.end_mark) left_ += EndRecord();
    }

    // Makes the round durable, then tells the journal it is secured; false when either
    // failed (nothing more is handed over then).
    bool Secure() {
        const NoTurns securing;
        if (!unsecured_) return true;
        unsecured_ = false;
        if (secure_() && (!how_.journal || how_.journal->Secured(round_))) return true;
        secure_failed_ = true;
        return false;
    }

    // Whether the lock file is still the one this take wrote (a register takes a lock over
    // after 5 seconds, also from a station that is only slow).
    bool LockOurs() const {
        if (common::shared().DataPath.empty()) return true;
        const con::IdentityLook lock = Look(common::LockFilePath(state().TransferExtension, ""));
        return round_.lock && lock.found() == round_.lock;
    }

    // Whether the file may still be changed as read: the lock is this take's and the transfer
    // file is the one read, no longer than the bytes read; its identity then, which the change
    // checks again when it is made (a call that answers late makes it only on that file).
    // Looked at right before each change; what happens between the look and the call is the
    // file system's (TakeBackLate).
    std::optional<con::FileIdentity> AsRead() const {
        if (!LockOurs()) return std::nullopt;
        const std::optional<con::FileIdentity> id = Look(path_).found();
        if (id && id->device == round_.device && id->inode == round_.inode && id->size == End())
            return id;
        return std::nullopt;
    }

    // Right before a change: whether the lock was taken over, or the file grew past the bytes
    // read (the take then reads again, under its lock taken again: Locked).
    bool TakenOver() {
        const std::optional<con::FileIdentity> id = Look(path_).found();
        const bool grew =
            id && id->device == round_.device && id->inode == round_.inode && id->size > End();
        taken_over_ = grew || !LockOurs();
        return taken_over_;
    }

    // TakenOver and AsRead in one, from `look` at the file and one look at its lock, right
    // before a change: the file's identity when it may be changed as read; none otherwise,
    // `taken_over_` set when the lock was taken over or the file grew past the bytes read.
    std::optional<con::FileIdentity> Changeable(const con::IdentityLook& look) {
        const std::optional<con::FileIdentity> id = look.found();
        const bool same = id && id->device == round_.device && id->inode == round_.inode;
        taken_over_ = (same && id->size > End()) || !LockOurs();
        if (taken_over_ || !same || id->size != End()) return std::nullopt;
        return id;
    }

    // After the file was deleted or replaced: a register that took the lock over before the
    // call may have appended to it meanwhile, into the file this take still holds open, and
    // then, once the old file lost its name, into the new file of the name (a register that
    // opens the file for each write). Once that register has let the lock go (the lock taken
    // again), what lies past the bytes taken is written back into the transfer file for the
    // next pass, in front of what the register wrote into the new one, so that its records
    // keep their order. `ours`: the bytes this take put at the start of the new file (record
    // 1 and the orders left, after a replace; none after a delete, when the new file is the
    // register's, led by its own record 1). Written back rather than handed over here: until
    // it is filed and secured, a crash would lose it behind an intent, while in the transfer
    // file it is as safe as any order a register appends. A write-back that is not made now
    // keeps the old file open for the next pass (FinishLateChange).
    void TakeBackLate(long long ours) {
        if (LockOurs()) return;
        // Written back also when the lock cannot be taken: these orders are nowhere else.
        const bool alone = Retake() && clean_lock_;
        const long long length = Length();
        std::string late_bytes;
        if (length <= Taken() || !Bytes(Taken(), length, late_bytes)) return;
        if (!WriteBack(WholeRecords(std::move(late_bytes)), ours > 0 ? ours : kRecord, alone,
                       Record1())) {
            KeepLate(ours);
            late().tried = true;
        }
    }

    // The file this take changed stays open for a later pass, its change (a delete or a
    // replace that put `ours` bytes at the start of the new file) given up while still out.
    void KeepLate(long long ours) {
        DropLate();
        if (con::file_renumber(how_.file_number, file::LateTransfer))
            late() = {true, round_.device, round_.inode, Taken(), ours, false};
    }

    static void DropLate() {
        late() = {};
        con::file_close_bounded(file::LateTransfer);
    }

    // Before the take reads: a change an earlier take gave up on while it was still out,
    // once it has ended (its folder synced after it, so that where it landed, it is on the
    // disk). When it landed (the name gone, or another file by now), what a register wrote
    // into the old file past the bytes taken goes back into the file of the name
    // (WriteBack); the take then ends (Kept) and the next pass reads that file whole. When it
    // did not land, the file is the one remembered as read. None: the take goes on; Failed:
    // it has not ended, or a call failed or gave up: all stays for later.
    std::optional<TakeOutcome> FinishLateChange() {
        if (!late().set) return std::nullopt;
        if (!LateChangeEnded(path_)) return TakeOutcome::Failed;
        const LateChange l = late();
        const con::IdentityLook look = Look(path_);
        if (look.kind == con::IdentityLook::Failed) return TakeOutcome::Failed;
        const std::optional<con::FileIdentity> now = look.found();
        if (now && now->device == l.device && now->inode == l.inode) {
            DropLate();
            return std::nullopt;
        }
        const int n = file::LateTransfer;
        const long long length = con::file_length_bounded(n);
        std::string bytes, record1;
        if (length < 0 ||
            (length > l.taken &&
             (!con::file_read_at_bounded(n, 0, size_t(kRecord), record1) ||
              !con::file_read_at_bounded(n, l.taken, size_t(length - l.taken), bytes)))) {
            // Given up: asked again later. Refused by a share that answers (one that cannot
            // read a file it deleted): there is nothing to take back from it.
            if (!con::may_call_on(path_)) return TakeOutcome::Failed;
            bytes.clear();
        }
        if (bytes.empty()) {
            DropLate();
            return std::nullopt;
        }
        const std::string records = WholeRecords(std::move(bytes));
        record1.resize(size_t(kRecord), '\0');
        const long long at = l.ours > 0 ? l.ours : kRecord;
        if (!(l.tried && HoldsWrittenBack(now, records, at)) &&
            !WriteBack(records, at, clean_lock_, record1)) {
            late().tried = true;
            return TakeOutcome::Failed;
        }
        DropLate();
        remembered() = {};
        return TakeOutcome::Kept;
    }

    // Whether a write-back not known to be made was made after all: the file of the name
    // holds `records` at `at` (put in front) or as its end (appended).
    bool HoldsWrittenBack(const std::optional<con::FileIdentity>& now, const std::string& records,
                          long long at) {
        if (!now) return false;
        std::string content;
        if (!ReadWhole(content)) return false;
        const size_t size = records.size();
        return content.compare(size_t(std::min<long long>(at, (long long)content.size())), size,
                               records) == 0 ||
               (content.size() >= size &&
                content.compare(content.size() - size, size, records) == 0);
    }

    // The file of the name, whole, through the spare number (bounded).
    bool ReadWhole(std::string& content) {
        const int n = how_.spare_number;
        if (!con::file_open_bounded(n, path_, con::OpenMode::Random, int(kRecord),
                                    con::Access::Read, con::Create::NoCreate))
            return false;
        const long long length = con::file_length_bounded(n);
        const bool read = length >= 0 && con::file_read_at_bounded(n, 0, size_t(length), content) &&
                          (long long)content.size() == length;
        con::file_close_bounded(n);
        return read;
    }

    // Puts `records` into the transfer file of the name at byte `at` (made anew from
    // `record1` when there is none), synced, through the layer's bounded calls: in one
    // replace while the lock is this take's, got again without a take-over (`alone`: no
    // register writes then), made only while the file is still the one read for it; else,
    // while a register that holds the lock may still write into that file, appended in
    // place. False when that was not made (or not known to be).
    bool WriteBack(const std::string& records, long long at, bool alone,
                   const std::string& record1) {
        const con::IdentityLook look = Look(path_);
        if (look.gone()) return con::file_replace_bounded(path_, record1 + records);
        if (!look.found()) return false;
        if (!alone) {
            const int n = how_.spare_number;
            if (!con::file_open_bounded(n, path_, con::OpenMode::Random, int(kRecord),
                                        con::Access::ReadWrite, con::Create::NoCreate))
                return false;
            const long long length = con::file_length_bounded(n);
            const bool written =
                length >= 0 &&
                con::write_records(n, long((length + kRecord - 1) / kRecord) + 1, records) &&
                con::file_sync(n);
            con::file_close_bounded(n);
            return written;
        }
        std::string now;
        if (!ReadWhole(now) || (long long)now.size() != look.identity.size) return false;
        // A file shorter than what this take wrote there is not the one it wrote: after it.
        const size_t from = (long long)now.size() >= at ? size_t(at) : WholeRecords(now).size();
        now.resize(std::max(now.size(), from), '\0');
        bool synced = false;
        return con::file_replace_synced_bounded(path_,
                                                now.substr(0, from) + records + now.substr(from),
                                                look.identity, synced) == con::ReplaceEnd::Replaced;
    }

    // The file stays as it is, remembered durably as taken up to what was read: the next
    // take reads only what lies past it (the records from `untaken_from` on were left for it).
    void KeepAsRead(long long untaken_from) {
        remembered() = {true, true, round_.device, round_.inode, Taken(), hash_, untaken_from};
    }

    // KeepAsRead, after a delete or replace made without its folder's sync: the file is kept
    // in mind until that sync is made.
    void KeepUnsynced(long long untaken_from) {
        KeepAsRead(untaken_from);
        remembered().change_unsynced = true;
    }

    // Some orders could not be taken: the file keeps them (and record 1), or stays whole
    // when none was taken. A file that could not be replaced stays as it is, remembered.
    TakeOutcome LeaveOrders() {
        if (!any_taken_) return failed_ ? TakeOutcome::Failed : TakeOutcome::Kept;
        if (Replace()) {
            const long long ours = kRecord + (long long)left_.size();
            // A replace still out was kept for a later pass (Replace); one on a share that
            // stopped answering in the sync is taken back once it answers.
            if (!change_out_ && con::may_call_on(path_)) TakeBackLate(ours);
            else if (!change_out_) KeepLate(ours);
        } else if (!taken_over_) {
            KeepAsRead(round_.untaken_from);
        }
        return failed_ ? TakeOutcome::Failed : TakeOutcome::Taken;
    }

    // Puts record 1 and the orders left in place of the file, while it is still the file read
    // (a temporary written beside it and renamed over it, the folder synced, within the bound);
    // false when the file was not replaced as it was read. A replace not made durable, or still
    // out, leaves the file remembered as read: should the old file stay or come back, what lies
    // past what was read is all that is taken of it (a new one is read whole).
    bool Replace() {
        const std::optional<con::FileIdentity> as = Changeable(Look(path_));
        if (!as) return false;
        bool synced = false;
        switch (con::file_replace_synced_bounded(path_, Record1() + left_, *as, synced)) {
            case con::ReplaceEnd::Replaced:
                if (synced) remembered() = {};
                else KeepUnsynced(round_.untaken_from);
                return true;
            case con::ReplaceEnd::GivenUp:
                KeepAsRead(round_.untaken_from);
                KeepLate(kRecord + (long long)left_.size());
                change_out_ = true;
                return true;
            case con::ReplaceEnd::NotThere:
            case con::ReplaceEnd::Failed: break;
        }
        TakenOver();  // changed since the look: taken again and read on (Locked)
        return false;
    }

    // Deletes the file while it is still the file read, its folder synced, within the bound
    // (gone already counts as deleted); cuts it in place to record 1 when it cannot be
    // deleted, and remembers it: as cut, or (when even that failed, or the file is no longer
    // as read) as it is, durably. A delete not made durable yet, or still out (made once the
    // share answers, only while the file is still as read), leaves the file remembered as
    // read, durably, until a pass finds it gone and its folder synced (SettleTransferFileChange).
    // The file stays open across the delete (TakeBackLate reads it). Returns Taken.
    TakeOutcome Delete() {
        std::string first;
        const long long cut = std::min(kRecord, End());
        if (start_ == 0) first = bytes_.substr(0, size_t(cut));
        else if (!Bytes(0, cut, first)) first.clear();
        const con::IdentityLook look = Look(path_);
        if (look.gone()) {
            remembered() = {};
            return TakeOutcome::Taken;
        }
        const std::optional<con::FileIdentity> as = Changeable(look);
        if (taken_over_) return TakeOutcome::Taken;
        if (!as) {
            KeepAsRead(Taken());
            return TakeOutcome::Taken;
        }
        bool synced = false;
        switch (con::file_delete_synced_bounded(path_, *as, synced)) {
            case con::DeleteEnd::Deleted:
                if (synced) remembered() = {};
                else KeepUnsynced(Taken());
                // On a share that stopped answering in the sync, nothing can be taken back
                // from it (nor written there) before it answers: the file is kept for that.
                if (con::may_call_on(path_)) TakeBackLate(0);
                else KeepLate(0);
                return TakeOutcome::Taken;
            case con::DeleteEnd::GivenUp:
                KeepAsRead(Taken());
                KeepLate(0);
                return TakeOutcome::Taken;
            case con::DeleteEnd::NotThere:
                // Gone meanwhile (another station's take), or changed since the look: read on.
                if (Look(path_).gone()) remembered() = {};
                else if (!TakenOver()) KeepAsRead(Taken());
                return TakeOutcome::Taken;
            case con::DeleteEnd::Failed: break;
        }
        // A cut in place leaves the moment between this look and the call: what a register
        // that took the lock over appends then is cut with the file.
        if (first.size() == size_t(cut) && !TakenOver() && AsRead() &&
            con::file_truncate(path_, cut)) {
            remembered() = {true,         false, round_.device,
                            round_.inode, cut,   ContinueHash(kEmptyHash, first),
                            cut};
            return TakeOutcome::Taken;
        }
        if (!taken_over_) KeepAsRead(Taken());
        return TakeOutcome::Taken;
    }

    std::string Record1() {
        std::string r;
        if (start_ == 0) {
            r = bytes_.substr(0, size_t(kRecord));
            r.resize(size_t(kRecord), '\0');
            return r;
        }
        if (!Bytes(0, kRecord, r)) r.clear();
        r.resize(size_t(kRecord), '\0');
        return r;
    }

    const TransferTake& how_;
    const TakeOrders& take_;
    const SecureTaken& secure_;
    const std::string path_;
    TakeRound round_;
    long long start_ = 0;              // the file offset of bytes_[0]
    std::uint64_t hash_ = kEmptyHash;  // of the file's bytes up to Taken()
    std::string bytes_;                // what was read
    size_t parsed_ = 0;                // bytes_ parsed so far
    bool record1_parsed_ = false;
    std::string left_;  // the records of the orders left for the file
    bool leaving_ = false, any_taken_ = false, unsecured_ = false;
    bool failed_ = false, secure_failed_ = false, shrunk_ = false;
    bool taken_over_ = false;            // the last change was not made: the lock was taken over
    bool clean_lock_ = false;            // the lock held now was got without a take-over
    bool tail_left_ = false;             // the rest of an order waits for the register
    bool change_out_ = false;            // the replace is out: made once the share answers
    mutable bool look_failed_ = false;   // a look at the file or its lock said nothing
    bool call_failed_ = false;           // a length or read of the file failed or gave up
    unsigned long long turns_seen_ = 0;  // the turns handed to the screens at the last round
};

}  // namespace

std::uint64_t ContinueHash(std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

const TakenPrefix& RememberedTransferFile() { return remembered(); }

void RememberTransferFile(const TakenPrefix& prefix) {
    remembered() = prefix;
    remembered().set = remembered().durable = true;
}

void ForgetUndeletableTransferFile() { remembered() = {}; }

bool LateTransferChangeWaits() { return late().set; }

bool TransferTailWaits() {
    const TakenPrefix& p = remembered();
    return waiting_tail().set && p.set && p.durable;
}

bool SettleTransferFileChange(bool found) {
    const TakenPrefix p = remembered();
    if (!p.set || (found && !p.change_unsynced)) return false;
    if (p.durable) {
        if (!TwoSecondsSince(gone_synced_at())) return false;
        if (con::folder_sync_bounded(TransferFilePath()) != con::SyncEnd::Synced) {
            gone_synced_at() = con::clock().absolute_seconds();
            return false;
        }
    }
    remembered() = {};
    return p.durable;
}

bool TransferFileReady(const TransferProbe& probe) {
    const bool gone = !probe.found && probe.error == con::err::FileNotFound;
    if ((gone || probe.found) && SettleTransferFileChange(probe.found)) PruneGoneTransferJournal();
    // A change of an earlier take that landed late may leave a register's records to write
    // back, also where the name is gone (FinishLateChange).
    // Not before it has ended (asked again 2 seconds after a sync that did not answer).
    if (late().set) {
        if (!gone && !probe.found) return false;
        if (!late().ended && !TwoSecondsSince(late_synced_at())) return false;
        if (!LateChangeEnded(TransferFilePath())) {
            late_synced_at() = con::clock().absolute_seconds();
            return false;
        }
        return TwoSecondsSince(failed_at());
    }
    // A probe that failed otherwise says nothing about the file remembered.
    if (!probe.found || !probe.identity) return probe.found;
    // A file cut to record 1 holds nothing new until it grows; one kept as read (its tail
    // waiting, too) is taken again unchanged 2 seconds later, so that its delete is tried
    // again.
    const TakenPrefix& p = remembered();
    const long long read = TransferTailWaits() ? waiting_tail().end : p.length;
    const bool unchanged = SameInode(p, *probe.identity) && probe.identity->size == read;
    if (unchanged && (!p.durable || !TwoSecondsSince(kept_at()))) return false;
    return TwoSecondsSince(failed_at());
}

bool AwaitLateTransferChange(double most_seconds) {
    const double until = con::clock().absolute_seconds() + most_seconds;
    const std::string path = TransferFilePath();
    while (late().set && !LateChangeEnded(path)) {
        if (con::clock().absolute_seconds() >= until) return false;
        con::sleep_seconds(0.25);  // a share known dead is asked again once its bound is over
    }
    return true;
}

TakeOutcome TakeTransferFile(const TransferTake& how, const TakeOrders& take,
                             const SecureTaken& secure) {
    const TakeOutcome outcome = Take(how, take, secure).Run();
    ForgetTransferProbe();
    if (outcome == TakeOutcome::Gone) remembered() = {};
    if (outcome == TakeOutcome::Failed) failed_at() = con::clock().absolute_seconds();
    if (remembered().set && remembered().durable) kept_at() = con::clock().absolute_seconds();
    return outcome;
}

}  // namespace kitchen
