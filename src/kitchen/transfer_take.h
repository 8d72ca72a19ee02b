// Taking the transfer file under the update lock, for the import pass and the print-only
// loop alike: read it whole (and whatever grows while it is read), hand its orders over in
// file order, then delete it; replace it by record 1 and the orders left when some could
// not be taken; cut it to record 1 when it cannot be deleted. Nothing is ever deleted that
// was not read, and a file is kept whole when taking failed before any order was taken.
// When reading it again, or making the taken orders durable, fails after orders were
// taken, it is kept whole too: a growth that could not be read must not be lost, so those
// orders come again with the next pass (a doubled order rather than a lost one).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kitchen/transfer_file.h"
#include "kitchen/transfer_probe.h"

namespace kitchen {

// Whether a file the probe found may be taken now: not while it is a file that could not
// be deleted and has not grown since (it holds nothing new), and not within 2 seconds after
// a take failed.
bool TransferFileReady(const TransferProbe& probe);

// Forgets a file remembered as not deletable (tests: the memory outlives a restart).
void ForgetUndeletableTransferFile();

// Takes orders given in file order and returns how many of them it took (from the first
// on); sets `failed` when a failure stopped it.
using TakeOrders =
    std::function<size_t(const std::vector<TransferOrderLines>& orders, bool& failed)>;
// Makes what was taken durable; false when that failed.
using SecureTaken = std::function<bool()>;

enum class TakeOutcome {
    Gone,    // the file was not there any more under the lock
    Done,    // every order taken and the file gone, replaced or cut
    Kept,    // nothing could be taken: the file stays as it is
    Failed,  // a failure under the lock: the file stays whole or holds the orders left
};

struct TransferTake {
    int file_number = 0;   // the locked read
    int spare_number = 0;  // a free file number (cutting the file)
    std::string time8;     // "HH:MM:SS" for the orders' heading lines
};

// Under the update lock (taken and released here; every file operation under the silent
// handler). A Failed outcome holds the next take off for 2 seconds.
TakeOutcome TakeTransferFile(const TransferTake& how, const TakeOrders& take,
                             const SecureTaken& secure);

}  // namespace kitchen
