// Taking the transfer file under the update lock, for the import pass and the print-only
// loop alike: read it whole (and whatever grows while it is read), hand its orders over in
// file order, then delete it; replace it by record 1 and the orders left when some could
// not be taken; cut it to record 1 when it cannot be deleted. Nothing is ever deleted that
// was not read, and a file is kept whole when taking failed before any order was taken.
// Only what the file held while the lock was this take's is read (a length counts once the
// lock file is seen to be still the one written after it). Under a lock got without a
// take-over the bytes read are the whole file: its last order may end at its end, a short
// last record (zero-filled) ends it, and it is deleted. Under a lock taken over from another
// holder (a register that may still be writing) only whole orders, closed by their end mark,
// are handed over at first: the rest of the file waits for a later take, and the lock file
// is left to that holder, until a take reads it under a lock got without a take-over (the
// holder let it go) or it has stood unchanged for 5 seconds, and is then taken as the
// file's end. A file whose lock was taken over or that grew since it was read,
// whose tail waits, whose length or read failed or gave up on a share that does not answer,
// or whose change could not be made durable, stays as it is, remembered (durably) as taken
// up to the whole orders read, and the take keeps its anchor until a later take of this
// station has finished it. Making the taken orders durable that fails keeps the file whole:
// those orders come again with the next pass (a doubled order rather than a lost one).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/file_identity.h"
#include "kitchen/transfer_file.h"
#include "kitchen/transfer_probe.h"

namespace kitchen {

// The hash that says whether a transfer file still begins with the bytes a take read:
// 64-bit FNV-1a, continued over more bytes from an earlier value.
inline constexpr std::uint64_t kEmptyHash = 0xcbf29ce484222325ull;
std::uint64_t ContinueHash(std::uint64_t hash, std::string_view bytes);

// A transfer file whose first `length` bytes were taken already (hashing to `hash`): one
// that could not be deleted, or one a crashed take left. While the file of its name begins
// with exactly those bytes it is this file (whatever its device and inode now: a share
// mounted again gives other ones), and only what lies past them is read; the records from
// `untaken_from` to `length` are orders that were not taken, left for the file. The device
// and inode only let a probe pass over a file cut to record 1 that has not grown.
struct TakenPrefix {
    bool set = false;
    bool durable = false;  // kept in the station's journal too, so it outlives a restart
    std::uint64_t device = 0, inode = 0;
    long long length = 0;
    std::uint64_t hash = kEmptyHash;
    long long untaken_from = 0;
    // The take deleted or replaced the file, but the sync of its folder did not answer in
    // time: kept until a later sync (SettleTransferFileChange).
    bool change_unsynced = false;
};
const TakenPrefix& RememberedTransferFile();
// Remembers what a journal says (start-up); durable.
void RememberTransferFile(const TakenPrefix& prefix);

// Whether a file the probe found may be taken now: not while it is a file that could not
// be deleted and has not grown since (it holds nothing new), and not within 2 seconds after
// a take failed.
bool TransferFileReady(const TransferProbe& probe);

// Whether a take that held a lock taken over left the rest of an order waiting in the file
// (read, not filed yet) while the file stays remembered as read.
bool TransferTailWaits();

// Whether a delete or replace of an earlier take that was given up is still kept in mind, with
// the old file open: once it has ended, what a register wrote into that file is still to be
// written back (the next take does it first).
bool LateTransferChangeWaits();

// After a probe's answer (`found`, or the file gone): a file remembered as taken durably is
// forgotten, once a sync of its folder has answered (bounded, tried at most once in 2
// seconds), when it is gone or when the take's delete or replace of it was made without its
// folder's sync; so that a power cut cannot bring back what was taken. A file gone that was
// remembered otherwise is forgotten at once. True when one remembered durably was forgotten
// (the journal no longer needs to name it).
bool SettleTransferFileChange(bool found);

// Waits, at most `most_seconds`, until a delete or replace of the transfer file that a take
// gave up on while it was still out has ended (a sync of its folder answered after it):
// for the start-up, whose checks of the data folder would otherwise meet a share known dead.
// True when none is out. The next take finishes it (what a register wrote meanwhile goes
// back into the file of the name).
bool AwaitLateTransferChange(double most_seconds);

// Forgets a file remembered as not deletable. The memory outlives an in-process restart;
// the process group of the state registry holds it.
void ForgetUndeletableTransferFile();

// Takes orders given in file order and returns how many of them it took (from the first
// on); sets `failed` when a failure stopped it.
using TakeOrders =
    std::function<size_t(const std::vector<TransferOrderLines>& orders, bool& failed)>;
// Makes what was taken durable; false when that failed.
using SecureTaken = std::function<bool()>;

// Where a take stands, as its journal records it.
struct TakeRound {
    std::uint64_t device = 0, inode = 0;  // the transfer file
    long long start = 0;                  // the bytes before it were taken by an earlier take
    std::uint64_t start_hash = kEmptyHash;
    long long length = 0;  // bytes read, from the file's start
    std::uint64_t hash = kEmptyHash;
    long long untaken_from = 0;             // the file offset of the first order not taken
    std::optional<con::FileIdentity> lock;  // the lock file this take holds
};

// The journal of a take: told before each round of orders is handed over and after each
// round was made durable.
class TakeJournal {
public:
    virtual ~TakeJournal() = default;
    // Before `orders` more orders are handed over; false: none is handed over.
    virtual bool Intent(const TakeRound& round, size_t orders) = 0;
    // After the round was made durable (secured); false counts as a failure to secure it.
    virtual bool Secured(const TakeRound& round) = 0;
};

enum class TakeOutcome {
    Gone,    // the file was not there any more under the lock
    Taken,   // read through without a failure; the orders taken are out of the file: it is
             // deleted, cut, replaced by the orders left, or remembered as read
    Kept,    // nothing could be taken: the file stays as it is
    Failed,  // a failure under the lock: the file stays whole or holds the orders left
};

struct TransferTake {
    int file_number = 0;   // the locked read
    int spare_number = 0;  // a free file number
    std::string time8;     // "HH:MM:SS" for the orders' heading lines
    TakeJournal* journal = nullptr;
    bool lock_held = false;  // the update lock is this station's already (adopted)
    // Only the write-back of a late change is made, and no order is taken (a full store).
    bool late_change_only = false;
};

// Under the update lock (taken, unless held already, and released here; every file
// operation under the silent handler). A Failed outcome holds the next take off for 2
// seconds.
TakeOutcome TakeTransferFile(const TransferTake& how, const TakeOrders& take,
                             const SecureTaken& secure);

}  // namespace kitchen
