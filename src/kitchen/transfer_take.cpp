#include "kitchen/transfer_take.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "common/datafile.h"
#include "common/shared.h"
#include "console/bounded/layer.h"
#include "console/clock.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/state_registry.h"
#include "kitchen/pass_turns.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

constexpr long long kRecord = kTransferRecordBytes;
constexpr double kHoldOffSeconds = 2.0;

OwedTransfer& owed() {
    static OwedTransfer o;
    return o;
}

[[maybe_unused]] const bool kOwedRegistered =
    con::register_state(con::StateGroup::Process, [] { owed() = {}; });

double Now() { return con::clock().absolute_seconds(); }

// A take that failed holds the next one off 2 seconds.
double& failed_until() {
    static double t = 0;
    return t;
}

[[maybe_unused]] const bool kHoldOffRegistered =
    con::register_state(con::StateGroup::Program, [] { failed_until() = 0; });

common::CodeRange KitchenRange() {
    const auto& range = state().KitchenCodeRange;
    return common::CodeRange{range[0], range[1]};
}

// A name of the station's own for the transfer file taken aside, beside it in the data
// folder: not of the temporaries' form, so that no start-up sweep deletes it.
std::string NewAsideName() {
    static std::mt19937_64 random{std::random_device{}()};
    char token[24];
    std::snprintf(token, sizeof token, "%016llx", static_cast<unsigned long long>(random()));
    const auto& sh = common::shared();
    return sh.DataPath + ".~" + sh.DataFileName + state().TransferExtension + "." + token +
           ".taken";
}

// Every look of the take, bounded: a share that does not answer in time is a failed look,
// never a missing file. Only a missing name is gone.
con::IdentityLook LookAt(const std::string& path) {
    TakeTurn();
    return con::file_look_bounded(path);
}

// The orders parsed from a range of the file, each with the file offset of its header.
struct Parsed {
    std::vector<TransferOrderLines> orders;
    std::vector<long long> at;
    long long end = 0;  // the file offset after the records parsed
    std::string rest;   // the bytes past them (the head of an order not closed yet)
};

// One take: the owed record first, then the file of the name.
class Take {
public:
    Take(const TransferTake& how, const TakeOrders& take, const SecureTaken& secure)
        : how_(how), take_(take), secure_(secure), path_(TransferFilePath()) {}

    TakeOutcome Run() {
        const std::string& ext = state().TransferExtension;
        // The file as it stood before the lock's wait: a register that writes during it is
        // alive, however long it held the lock.
        before_ = LookAt(path_).found();
        TakeTurn();
        if (!how_.lock_held && !common::OpenDataFile(how_.file_number, int(kRecord), 4, ext, "",
                                                     con::Create::NoCreate))
            return TakeOutcome::Failed;
        common::arm_silent_handler();
        const bool folder = !common::shared().DataPath.empty();
        // The station's own descriptor goes before the rename (a share without delete sharing
        // refuses to rename a file that is open); without a data folder the open is the lock.
        if (folder) con::file_close_bounded(how_.file_number);
        lock_ = common::HeldDataLockIdentity(ext, "");
        // A lock adopted from a crashed take is still the lock file it wrote: no register
        // that honours it wrote meanwhile.
        taken_over_ = common::DataLockTakenOver(ext, "");
        if (taken_over_ && folder && StillWritten(before_)) {
            // Its lock goes back to it, to delete when it is done; a later take reads the
            // file under a lock of its own.
            common::HandBackDataLock(how_.file_number, ext, "");
            common::disarm_handlers();
            return TakeOutcome::Kept;
        }
        const TakeOutcome outcome = Locked();
        TakeTurn();
        con::file_close_bounded(how_.read_number);
        // While the file of the name is remembered as taken in part, no station of ours takes
        // it (a register still does).
        const OwedTransfer& o = owed();
        common::KeepDataLockAnchor(ext, "", o.what == Owed::ByName && !o.cut);
        TakeTurn();
        common::CloseDataFile(how_.file_number, ext, "");
        common::disarm_handlers();
        return outcome;
    }

private:
    // Whether the file of the name changed during the lock's wait (a register that took 5
    // seconds on its lock but is still writing in it), after a take-over.
    bool StillWritten(const std::optional<con::FileIdentity>& before) {
        const con::IdentityLook now = LookAt(path_);
        if (!now.found()) return false;
        return !before || !(now.identity == *before);
    }

    TakeOutcome Locked() {
        if (owed().what == Owed::RenameOut && !SettleRenameOut()) return TakeOutcome::Failed;
        if (owed().what == Owed::Aside) {
            const TakeOutcome aside = TakeAside();
            if (owed().what == Owed::Aside || aside == TakeOutcome::Failed) return aside;
        }
        const con::IdentityLook look = LookAt(path_);
        if (look.gone()) {
            if (owed().what == Owed::Head) FileHeadAlone();
            if (owed().what == Owed::ByName) {
                // Its delete is on the disk before it is forgotten.
                TakeTurn();
                if (con::folder_sync_bounded(path_) != con::SyncEnd::Synced)
                    return TakeOutcome::Failed;
                Forget();
            }
            return Outcome(TakeOutcome::Gone);
        }
        if (!look.found()) return TakeOutcome::Failed;
        if (owed().what == Owed::ByName) return TakeByName(look.identity);
        return TakeAsideFromName(look.identity);
    }

    TakeOutcome Outcome(TakeOutcome otherwise) const {
        if (stopped_) return TakeOutcome::Failed;
        return any_taken_ ? TakeOutcome::Taken : otherwise;
    }

    // What is owed changes: the journal hears of it first.
    bool Owe(const OwedTransfer& next) {
        const OwedTransfer was = owed();
        owed() = next;
        if (!how_.journal || how_.journal->Owes(next)) return true;
        owed() = was;
        return false;
    }
    // Nothing owed but the head of an order that waits for the next file.
    void Forget() {
        OwedTransfer none;
        none.head = owed().head;
        if (!none.head.empty()) none.what = Owed::Head;
        Owe(none);
    }

    // Whether the lock file is still the one this take wrote (a register takes a lock over
    // after 5 seconds, also from a station that is only slow).
    bool LockOurs() {
        if (common::shared().DataPath.empty()) return true;
        const con::IdentityLook lock = LookAt(common::LockFilePath(state().TransferExtension, ""));
        return lock_ && lock.found() == lock_;
    }

    // A rename that was out: once a sync of the folder after it has answered, the aside file
    // is there (it landed: taken from there) or not (the file kept its name). False: not
    // known yet.
    bool SettleRenameOut() {
        OwedTransfer o = owed();
        TakeTurn();
        if (con::folder_sync_bounded(o.aside) != con::SyncEnd::Synced) return false;
        const con::IdentityLook look = LookAt(o.aside);
        if (look.kind == con::IdentityLook::Failed) return false;
        if (look.found()) {
            o.what = Owed::Aside;
            return Owe(o);
        }
        o.what = o.head.empty() ? Owed::Nothing : Owed::Head;
        o.aside.clear();
        return Owe(o);
    }

    // The file of the name renamed aside, then taken there. A rename the share refuses
    // (a register holds the file open where deleting is not shared) leaves it to be taken
    // by its name.
    TakeOutcome TakeAsideFromName(const con::FileIdentity& id) {
        if (how_.owed_only) return Outcome(TakeOutcome::Kept);
        if (!LockOurs()) return TakeOutcome::Failed;
        const OwedTransfer was = owed();
        OwedTransfer next;
        next.what = Owed::RenameOut;
        next.aside = NewAsideName();
        next.device = id.device;
        next.inode = id.inode;
        next.head = was.head;
        // A dead register's rest ends at the length the file had when its lock was taken
        // over (unchanged since the look before the lock's wait).
        if (taken_over_ && before_ && before_->device == id.device && before_->inode == id.inode)
            next.length = before_->size;
        next.joins = true;  // until the lock is known to have stayed this take's
        if (!Owe(next)) return TakeOutcome::Failed;
        TakeTurn();
        bool synced = false;
        int error = 0;
        switch (con::file_rename_synced_bounded(path_, next.aside, id, synced, &error)) {
            case con::RenameEnd::Renamed:
                // Without its folder's sync (a folder that cannot be synced) it is taken all
                // the same: should a power cut undo it, the file is known again (TakeAside).
                next.what = Owed::Aside;
                next.joins = !LockOurs();
                if (!Owe(next)) return TakeOutcome::Failed;
                return TakeAside();
            case con::RenameEnd::GivenUp: break;
            case con::RenameEnd::NotThere: Owe(was); return TakeOutcome::Failed;
            case con::RenameEnd::Failed:
                Owe(was);
                if (error == 0) return TakeOutcome::Failed;  // not made: asked again later
                return TakeByName(id);
        }
        // Asked again 2 seconds later: a sync of the folder then says where it landed.
        owed().next_try = Now() + kHoldOffSeconds;
        return TakeOutcome::Kept;
    }

    // The aside file: read to its end, its orders handed over (past those taken), deleted
    // once everything in it is taken and no register may still write into it.
    TakeOutcome TakeAside() {
        OwedTransfer o = owed();
        const con::IdentityLook look = LookAt(o.aside);
        if (look.gone()) {
            if (const std::optional<TakeOutcome> again = AsideAgain(o)) return *again;
            // Deleted by an earlier take whose folder sync did not answer: once one does.
            TakeTurn();
            if (con::folder_sync_bounded(o.aside) != con::SyncEnd::Synced)
                return TakeOutcome::Failed;
            Forget();
            return Outcome(TakeOutcome::Kept);
        }
        if (!look.found()) return TakeOutcome::Failed;
        std::string content;
        if (!ReadWhole(o.aside, content)) return TakeOutcome::Failed;
        const long long end = (long long)content.size();
        // The head of an order whose rest a register wrote into the new file of the name
        // waits for that file; where there is no such file, it ends where it was seen.
        bool final = !o.joins;
        if (!final) {
            const con::IdentityLook name = LookAt(path_);
            if (name.kind == con::IdentityLook::Failed) return TakeOutcome::Failed;
            final = name.gone();
        }
        const Parsed parsed = Parse(content, o, final);
        if (!Hand(parsed, o)) return TakeOutcome::Failed;
        o = owed();
        // Orders left before a dead register's rest still end where it ended. Otherwise the
        // bytes read end with the orders parsed: a head past them that waits for the new file
        // is no order ending there, and a later take reads it as a head again.
        if (o.untaken_from >= o.length || o.length > end) o.length = parsed.end;
        o.hash = ContinueHash(kEmptyHash, std::string_view(content).substr(0, size_t(o.length)));
        if (state_ == Handing::Leaving) {
            Owe(o);
            return Outcome(TakeOutcome::Kept);
        }
        if (!final) o.head = parsed.rest;
        if (!Owe(o)) return TakeOutcome::Failed;
        return DeleteAside(o, look.identity, end);
    }

    // A rename aside that a power cut undid: the file of the name is still the one taken
    // (its first bytes as read), and goes aside again where it stood. None: it is not.
    std::optional<TakeOutcome> AsideAgain(const OwedTransfer& o) {
        const con::IdentityLook name = LookAt(path_);
        if (!name.found() || name.identity.device != o.device || name.identity.inode != o.inode ||
            name.identity.size < o.length)
            return std::nullopt;
        std::string content;
        if (!ReadWhole(path_, content)) return TakeOutcome::Failed;
        // A file not read yet has no hash of its bytes: its device and inode say it is.
        if (o.hash != kEmptyHash && ContinueHash(kEmptyHash, std::string_view(content).substr(
                                                                 0, size_t(o.length))) != o.hash)
            return std::nullopt;
        bool synced = false;
        if (!LockOurs() || con::file_rename_synced_bounded(path_, o.aside, name.identity, synced) !=
                               con::RenameEnd::Renamed)
            return TakeOutcome::Failed;
        return TakeAside();
    }

    TakeOutcome DeleteAside(OwedTransfer o, con::FileIdentity id, long long end) {
        // As read: the delete is made only on the file as it is now, which it then holds.
        const con::IdentityLook now = LookAt(o.aside);
        if (!now.found() || now.identity.size != end) return Outcome(TakeOutcome::Kept);
        id = now.identity;
        TakeTurn();
        bool synced = false;
        const con::DeleteEnd deleted = con::file_delete_synced_bounded(o.aside, id, synced);
        if (deleted == con::DeleteEnd::Deleted && synced) {
            OwedTransfer next;
            if (!o.head.empty()) {
                next.what = Owed::Head;
                next.head = o.head;
            }
            Owe(next);
        } else {
            // Gone without its folder's sync, still out, or refused: a later take settles it.
            o.next_try = Now() + kHoldOffSeconds;
            owed() = o;
        }
        return Outcome(TakeOutcome::Kept);
    }

    // The file of the name, taken in place: past the bytes an earlier take of it took while
    // it still begins with them; then deleted, else cut to record 1, else remembered as read.
    TakeOutcome TakeByName(const con::FileIdentity& id) {
        // Another file (or one no longer beginning with the bytes taken) is read whole.
        OwedTransfer o = owed();
        std::string content;
        if (!ReadWhole(path_, content)) return TakeOutcome::Failed;
        if (o.what == Owed::ByName &&
            ((long long)content.size() < o.length ||
             ContinueHash(kEmptyHash, std::string_view(content).substr(0, size_t(o.length))) !=
                 o.hash)) {
            if (how_.owed_only) {
                Forget();  // another file: nothing of this station's is in it
                return Outcome(TakeOutcome::Kept);
            }
            o = {};
            o.head = owed().what == Owed::Head ? owed().head : std::string();
        }
        if (o.what != Owed::ByName) {
            o.what = Owed::ByName;
            o.length = o.untaken_from = 0;
            o.cut = false;
        }
        o.device = id.device;
        o.inode = id.inode;
        owed() = o;
        const long long end = (long long)content.size();
        // Under a lock taken over, the rest of a register's order ends where it was seen too.
        const Parsed parsed = Parse(content, o, true);
        if (!Hand(parsed, o)) return TakeOutcome::Failed;
        o = owed();
        o.length = end;
        o.hash = ContinueHash(kEmptyHash, content);
        o.cut = false;
        if (state_ == Handing::Leaving || taken_over_ || !LockOurs()) {
            // A register may be writing into it: only what lies past it is read later.
            return KeepByName(o);
        }
        const con::IdentityLook now = LookAt(path_);
        if (!now.found() || now.identity.device != id.device || now.identity.inode != id.inode ||
            now.identity.size != end)
            return KeepByName(o);
        TakeTurn();
        bool synced = false;
        switch (con::file_delete_synced_bounded(path_, now.identity, synced)) {
            case con::DeleteEnd::Deleted:
                if (!synced) return KeepByName(o);  // gone, its folder synced later (Locked)
                Owe({});
                return Outcome(TakeOutcome::Kept);
            case con::DeleteEnd::GivenUp:
            case con::DeleteEnd::NotThere: return KeepByName(o);
            case con::DeleteEnd::Failed: break;
        }
        // Not deletable: cut to record 1, while it is still the file as read.
        TakeTurn();
        const std::string record1 = content.substr(0, size_t(std::min(kRecord, end)));
        if (end >= kRecord && con::file_cut_synced_bounded(path_, kRecord, now.identity)) {
            o.length = o.untaken_from = kRecord;
            o.hash = ContinueHash(kEmptyHash, record1);
            o.cut = true;
            Owe(o);
            return Outcome(TakeOutcome::Kept);
        }
        return KeepByName(o);
    }

    // The file of the name stays as read, taken again 2 seconds later to try its change again
    // (a file cut to record 1 only once it has grown).
    TakeOutcome KeepByName(OwedTransfer o) {
        o.next_try = Now() + kHoldOffSeconds;
        Owe(o);
        return Outcome(TakeOutcome::Kept);
    }

    // The head of an order alone, once no new file of the name came: it ends where it ends.
    void FileHeadAlone() {
        OwedTransfer o = owed();
        TransferParse parse = ParseTransferRecords(o.head, KitchenRange(), how_.time8, false, true);
        Parsed parsed;
        for (auto& order : parse.orders) {
            parsed.orders.push_back(std::move(order));
            parsed.at.push_back(0);
        }
        round_ = {};
        if (!Hand(parsed, o)) return;
        if (state_ == Handing::Leaving) return;  // no slot: it waits on
        Owe({});
    }

    // The file whole through the read number (bounded); false when a call failed or gave up.
    bool ReadWhole(const std::string& path, std::string& content) {
        const int n = how_.read_number;
        con::file_close_bounded(n);
        TakeTurn();
        if (!con::file_open_bounded(n, path, con::OpenMode::Random, int(kRecord), con::Access::Read,
                                    con::Create::NoCreate))
            return false;
        TakeTurn();
        auto& sh = common::shared();
        sh.ErrorFlag = 0;
        const long long length = con::file_length_bounded(n);
        if (sh.ErrorFlag != 0 || length < 0) return false;
        TakeTurn();
        const bool read = length == 0 || con::file_read_at_bounded(n, 0, size_t(length), content);
        TakeTurn();
        con::file_close_bounded(n);
        return read && (long long)content.size() == length;
    }

    // The orders of `content` past those taken (`o.untaken_from`): orders left for a later
    // take (up to `o.length`, the bytes read then or seen when a dead register's lock was
    // taken over) end where they ended, a short last record zero-filled; what follows is new,
    // read from the byte after it. A register that writes by record number writes over a
    // short last record: where the file now ends on a whole record, the new records begin at
    // the one the short record began. A head carried from an earlier file goes before the
    // records after record 1.
    Parsed Parse(const std::string& content, const OwedTransfer& o, bool final) {
        Parsed out;
        const long long size = (long long)content.size();
        long long from = std::min(o.untaken_from, size);
        long long seen = o.length;
        if (seen >= from && seen < size && seen % kRecord != 0 && size % kRecord == 0) {
            seen -= seen % kRecord;
            from = std::min(from, seen);
        }
        round_.start = from;
        if (seen > from && seen <= size) {
            Range(content, o, from, seen, true, out);
            from = out.end;
        }
        Range(content, o, from, size, final, out);
        round_.length = out.end;
        round_.hash = ContinueHash(
            kEmptyHash, std::string_view(content).substr(0, size_t(std::max(0LL, out.end))));
        round_.device = o.device;
        round_.inode = o.inode;
        round_.lock = lock_;
        return out;
    }

    void Range(const std::string& content, const OwedTransfer& o, long long from, long long to,
               bool final, Parsed& out) {
        std::string stream;
        long long origin = from;
        bool from_record1 = false;
        if (from == 0 && !o.head.empty()) {
            stream = o.head + content.substr(std::min<size_t>(size_t(kRecord), size_t(to)),
                                             size_t(std::max(0LL, to - kRecord)));
            origin = kRecord - (long long)o.head.size();
        } else {
            stream = content.substr(size_t(from), size_t(to - from));
            from_record1 = from == 0;
        }
        const TransferParse parse =
            ParseTransferRecords(stream, KitchenRange(), how_.time8, from_record1, final);
        for (const auto& order : parse.orders) {
            out.orders.push_back(order);
            out.at.push_back(origin + order.first_record * kRecord);
        }
        const long long used =
            std::min((long long)stream.size(), (long long)parse.records_used * kRecord);
        out.end = std::max(origin + used, from);
        out.rest = stream.substr(size_t(used));
    }

    // Hands the orders over in one round: the journal's intent first, then the taker, then
    // the round secured. The owed record follows what was taken (a taker that failed part-way
    // leaves the rest, as a full store does). False on a failure.
    bool Hand(const Parsed& parsed, OwedTransfer o) {
        const NoTurns filing;  // handed over and secured in one turn
        size_t taken = 0;
        bool failed = false;
        if (!parsed.orders.empty()) {
            round_.untaken_from = std::max(0LL, parsed.at[0]);
            if (how_.journal && !how_.journal->Intent(round_, parsed.orders.size())) {
                stopped_ = true;
                return false;
            }
            taken = std::min(take_(parsed.orders, failed), parsed.orders.size());
            if (taken > 0) any_taken_ = true;
            if (failed) stopped_ = true;
        }
        if (taken < parsed.orders.size()) {
            state_ = Handing::Leaving;
            round_.untaken_from = std::max(0LL, parsed.at[taken]);
        } else {
            round_.untaken_from = parsed.end;
        }
        o.untaken_from = round_.untaken_from;
        // The head carried goes with the order it heads.
        if (!(state_ == Handing::Leaving && o.untaken_from == 0)) o.head.clear();
        const OwedTransfer was = owed();
        if (taken == 0 && failed) return false;
        owed() = o;  // what the journal notes as secured
        if (taken == 0) return true;
        if (secure_() && (!how_.journal || how_.journal->Secured(round_))) return !failed;
        owed() = was;
        stopped_ = true;
        return false;
    }

    // How the orders go: each to the taker, until one finds no slot (the rest stay in the
    // file for a later take).
    enum class Handing { Taking, Leaving };

    const TransferTake& how_;
    const TakeOrders& take_;
    const SecureTaken& secure_;
    const std::string path_;
    TakeRound round_;
    std::optional<con::FileIdentity> lock_;    // the lock file this take wrote
    std::optional<con::FileIdentity> before_;  // the file of the name before the lock's wait
    bool taken_over_ = false;                  // the lock was got by a take-over
    Handing state_ = Handing::Taking;
    bool any_taken_ = false;
    bool stopped_ = false;  // a failure to note, file or secure a round: nothing more is taken
};

}  // namespace

std::uint64_t ContinueHash(std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

const OwedTransfer& OwedToTransferFile() { return owed(); }

void RememberOwed(const OwedTransfer& o) {
    owed() = o;
    owed().next_try = 0;
}

void ForgetOwed() { owed() = {}; }

bool TransferTakeOwed() {
    const OwedTransfer& o = owed();
    return o.what != Owed::Nothing && !(o.what == Owed::ByName && o.cut);
}

bool TransferFileReady(const TransferProbe& probe) {
    if (Now() < failed_until()) return false;
    const OwedTransfer& o = owed();
    // Orders left for a free slot are taken at once; the rest of what is owed in its time.
    const bool due = Now() >= o.next_try || o.untaken_from < o.length;
    const bool gone = !probe.found && probe.error == con::err::FileNotFound;
    switch (o.what) {
        case Owed::RenameOut: return Now() >= o.next_try;  // its length is not read yet
        case Owed::Aside: return due;
        case Owed::Head: return probe.found || gone;
        case Owed::ByName: {
            if (gone) return due;
            if (!probe.found || !probe.identity) return false;
            // Unchanged, it holds nothing new: taken again only to try its change again (a
            // file cut to record 1, never).
            const bool unchanged = probe.identity->device == o.device &&
                                   probe.identity->inode == o.inode &&
                                   probe.identity->size == o.length;
            return !unchanged || (!o.cut && due);
        }
        case Owed::Nothing: break;
    }
    return probe.found;
}

TakeOutcome TakeTransferFile(const TransferTake& how, const TakeOrders& take,
                             const SecureTaken& secure) {
    const TakeOutcome outcome = Take(how, take, secure).Run();
    ForgetTransferProbe();
    if (outcome == TakeOutcome::Failed) failed_until() = Now() + kHoldOffSeconds;
    return outcome;
}

}  // namespace kitchen
