// Following the register's POLE.DAT off the program thread. A worker thread opens the file
// to read and write (a missing file in an existing folder is created empty), keeps it open
// while the mode runs and makes the reads of a pass, and the write-back of the show-totals
// byte, when the program thread asks for them. Between passes it waits for the file to
// change: on a local disk for the change notice of a write (file_changes.h), on a share, which
// gives none of another machine's writes, by a look at the file every kSharePaceSeconds; then
// it ends the program's key wait (KeyQueue::wake_wait), whose next pass reads. An idle register
// thus costs the display no wake-up on a local disk. A share that stops answering holds up
// only the worker: the pass finds no answer, the display keeps what it shows, keys are
// answered, and the answer is taken on the pass after it has come. A share that fails the
// file's reads or its open (a soft mount timing out, a stale handle, a server gone) is waited
// out the same way: the file is opened again every kReopenSeconds until the share answers,
// and the display then follows the register as before. Only a file that is unusable as such
// (a folder, a FIFO or a device, no permission) fails the pass.
#pragma once

#include <memory>
#include <string>

#include "brimlet/pole_follow.h"
#include "console/bounded/layer.h"

namespace brimlet {

// Real seconds a pass waits for the worker's answer; a pass that finds an earlier one still
// out does not wait.
inline constexpr double kPassBudgetSeconds = 0.5;
// Program clock: after the share failed the file, the next open this long after the last.
inline constexpr double kReopenSeconds = 1.0;
// Real seconds between two looks at a file whose writes come with no change notice (on a
// share): each look costs two wake-ups (the pause and the share's answer), so this pace keeps
// an idle display within 30 wake-ups a second.
inline constexpr double kSharePaceSeconds = 0.070;

// Whether a failure of the pole file's open or reads, by its console error number, says the
// file is unusable as such (a folder, a FIFO or a device, no permission, a name that cannot
// be a file), rather than its share not answering.
bool UnusablePoleFile(int error);

struct PoleMailbox;  // what the program thread and the worker hand each other

class PoleFollower {
public:
    PoleFollower(std::string dos_path, TotalsRead totals);
    ~PoleFollower();  // the worker ends once its read in flight has come back
    PoleFollower(const PoleFollower&) = delete;
    PoleFollower& operator=(const PoleFollower&) = delete;

    // One pass (ReadPolePass on the worker, its settle on the real clock). Changed sets
    // last_counter to the counter the lines came with. No answer in time: NoChange with
    // nothing read; the same while the file is opened again after its share failed it.
    // Failed: the file is unusable (UnusablePoleFile), out.error says how.
    PoleStep Pass(int& last_counter, PoleRead& out);
    // After the totals of `shown_totals_bytes` were drawn: ClearShowTotals on the worker,
    // before the reads of the next pass, waited for at most kPassBudgetSeconds. Changed or
    // NoChange as it answered; Failed with `error` set. NoChange too when it has not answered
    // in time: it is made once the share answers, and a failure then fails the next pass.
    PoleStep ClearShowTotals(const std::string& shown_totals_bytes, int& error);
    // How long the mode may wait for a key before its next pass, on the program clock: no
    // limit (negative) while the worker follows the file, since it ends the key wait when it
    // has news; else until the file is opened again (or, while it opens, kReopenSeconds).
    double PassWait() const;

private:
    PoleStep no_answer(PoleRead& out);
    // A failed open or read: Failed for an unusable file, else NoChange and the file opened
    // again from kReopenSeconds on.
    PoleStep failure(int error, PoleRead& out);
    void open_again_when_due();

    const std::string path_;
    std::shared_ptr<PoleMailbox> box_;
    con::BoundedReader reader_;
    bool asked_ = false;      // a pass asked and its answer has not been taken
    bool reopening_ = false;  // the share failed the file: it is opened again at reopen_at_
    double reopen_at_ = 0;    // program clock
};

}  // namespace brimlet
