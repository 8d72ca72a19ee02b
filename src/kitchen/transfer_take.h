// Taking the transfer file under the update lock, for the import pass and the print-only
// loop alike. Once the lock is the station's and its own descriptor of the file is closed,
// the file is renamed to a name of the station's own in the data folder (its aside file):
// a register that opens the file by name then starts a new one, and a write already under
// way, or one that lands late, goes into the aside file, which no other station reads. The
// take reads the aside file, hands its orders over in file order and deletes it once it has
// read it to its end; nothing is ever written into the file of the name. Where the rename
// cannot be made (a share that refuses to rename a file a register holds open) the file is
// taken by its name: read, then deleted, or cut to record 1 when it cannot be deleted.
//
// Under a lock got without a take-over the bytes read are the whole file: its last order may
// end at its end and a short last record (zero-filled) ends it. Under a lock taken over from
// a register the same holds at the length seen then: the rest of an order a dead register
// left ends there, and what a register appends after it is new orders, read from the byte
// after (or from the record a short last record began, where a register that writes by
// record number wrote over it). Where a register took the lock over from the station before
// its rename landed, the head of its order may lie in the aside file and its rest in the new
// file of the name: the head is joined with the new file's records after record 1 when that
// file is taken.
//
// What the station still owes the transfer file is one record (OwedTransfer), kept in its
// journal and across an in-process restart, with one time before which no take acts on it.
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

// What the station owes the transfer file.
enum class Owed {
    Nothing,
    // A rename aside given up within its bound, or not made durable: where it landed is
    // known once a sync of the folder after it has answered.
    RenameOut,
    // The aside file, taken up to `untaken_from`; read on to its end and deleted by a later
    // take (orders that found no slot, a register that may still write into it, a delete or
    // a look that failed).
    Aside,
    // The head of an order (`head`) from an aside file taken and deleted, to be joined with
    // the next file of the name.
    Head,
    // The file of the name, which could not be taken aside, taken up to `length` (hashing to
    // `hash`): only what lies past that is read while it begins with exactly those bytes.
    ByName,
};

struct OwedTransfer {
    Owed what = Owed::Nothing;
    std::string aside;                    // RenameOut, Aside: the station's own file
    std::uint64_t device = 0, inode = 0;  // the file taken (ByName: lets an unchanged cut pass)
    // The bytes read (up to the orders parsed: a head that waits for the new file of the name
    // lies past them), or, before they are read, the length seen when a dead register's lock
    // was taken over: a register's rest ended there.
    long long length = 0;
    std::uint64_t hash = kEmptyHash;  // of those bytes (ByName)
    long long untaken_from = 0;       // the first order not taken (Aside, ByName)
    // Aside: its bytes past `untaken_from` may head an order whose rest a register that took
    // the lock over wrote into the new file of the name.
    bool joins = false;
    bool cut = false;     // ByName: cut to record 1 (not kept in the journal)
    std::string head;     // Head: the records of the order's head
    double next_try = 0;  // no take acts on it before (the clock's absolute seconds)
};

// The record. It outlives the program group's reset on purpose (an in-process restart): the
// station's files stay where they are, and forgetting them would lose or double orders.
const OwedTransfer& OwedToTransferFile();
// What a journal says (start-up), to be acted on at once.
void RememberOwed(const OwedTransfer& owed);
// Forgets it (a journal that names another station's store).
void ForgetOwed();

// Whether a take is due after a probe of the file of the name: something owed whose time
// has come, or a file found that holds something new.
bool TransferFileReady(const TransferProbe& probe);
// Whether something owed is still to be finished by the station (the quit menu finishes it).
bool TransferTakeOwed();

// Takes orders given in file order and returns how many of them it took (from the first
// on); sets `failed` when a failure stopped it.
using TakeOrders =
    std::function<size_t(const std::vector<TransferOrderLines>& orders, bool& failed)>;
// Makes what was taken durable; false when that failed.
using SecureTaken = std::function<bool()>;

// Where a take stands, as its journal records it.
struct TakeRound {
    std::uint64_t device = 0, inode = 0;  // the file taken
    long long start = 0;                  // the bytes before it were taken by an earlier take
    std::uint64_t start_hash = kEmptyHash;
    long long length = 0;  // bytes read, from the file's start
    std::uint64_t hash = kEmptyHash;
    long long untaken_from = 0;             // the file offset of the first order not taken
    std::optional<con::FileIdentity> lock;  // the lock file this take holds
};

// The journal of a take: told what is owed whenever that changes (before a rename aside, and
// after its file is gone), before each round of orders is handed over, and after each round
// was made durable.
class TakeJournal {
public:
    virtual ~TakeJournal() = default;
    // What the station owes now; false when it could not be noted (nothing is renamed then).
    virtual bool Owes(const OwedTransfer& owed) = 0;
    // Before `orders` more orders are handed over; false: none is handed over.
    virtual bool Intent(const TakeRound& round, size_t orders) = 0;
    // After the round was made durable (secured); false counts as a failure to secure it.
    virtual bool Secured(const TakeRound& round) = 0;
};

enum class TakeOutcome {
    Gone,    // no file of the name, and nothing owed was taken
    Taken,   // read through without a failure; the orders taken are out of the file
    Kept,    // nothing could be taken: the files stay as they are
    Failed,  // a failure under the lock: what is owed says what stays
};

struct TransferTake {
    int file_number = 0;  // the lock's open
    int read_number = 0;  // the reads of the file taken
    std::string time8;    // "HH:MM:SS" for the orders' heading lines
    TakeJournal* journal = nullptr;
    bool lock_held = false;  // the update lock is this station's already (adopted)
    // Only what is owed is taken; the file of the name is not taken aside (the start-up,
    // which journals nothing).
    bool owed_only = false;
};

// Under the update lock (taken, unless held already, and released here; every file
// operation under the silent handler). A Failed outcome holds the next take off 2 seconds.
TakeOutcome TakeTransferFile(const TransferTake& how, const TakeOrders& take,
                             const SecureTaken& secure);

}  // namespace kitchen
