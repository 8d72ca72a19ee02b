#include "brimlet/pole_follower.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "console/clock.h"
#include "console/errors.h"

namespace brimlet {

// Guarded by its lock.
struct PoleMailbox {
    std::mutex mu;
    std::condition_variable changed;
    bool asked = false;     // program thread: make the reads of a pass
    int last_counter = 0;   // of that pass
    bool answered = false;  // worker: the reads of the pass asked for are done
    PoleStep step = PoleStep::NoChange;
    PoleRead read;
    // Program thread: the totals shown, whose show-totals byte the worker clears before it
    // reads again (or ends).
    std::optional<std::string> clear;
    bool cleared = false;  // worker: that clear is done, as clear_step says
    PoleStep clear_step = PoleStep::NoChange;
    bool stop = false;  // program thread: the mode has ended
};

namespace {

void settle_real_time() {
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
}

// The write-back asked for, on the worker. A failure is also the answer of the pass asked for
// next: 0 or the error.
int clear_show_totals(PoleMailbox& box, con::RangeReader& file, const std::string& shown) {
    int error = 0;
    const PoleStep step = ClearShowTotals(file, shown, error);
    {
        std::lock_guard lock(box.mu);
        box.cleared = true;
        box.clear_step = step;
        if (step == PoleStep::Failed) {
            box.step = step;
            box.read = PoleRead{};
            box.read.error = error;
            box.answered = true;
        }
    }
    box.changed.notify_all();
    return step == PoleStep::Failed ? error : 0;
}

// The worker's job: it runs as long as the mode, with the file open, one pass for each ask
// and a write-back for each clear, which goes first.
con::RangeJob follow_job(std::shared_ptr<PoleMailbox> box, TotalsRead totals) {
    return [box = std::move(box), totals](con::RangeReader& file, std::string&) -> int {
        for (;;) {
            int last = 0;
            std::optional<std::string> clear;
            {
                std::unique_lock lock(box->mu);
                box->changed.wait(lock, [&] { return box->clear || box->asked || box->stop; });
                clear = std::exchange(box->clear, std::nullopt);
                if (!clear && box->stop) return 0;
                if (!clear) {
                    box->asked = false;
                    last = box->last_counter;
                }
            }
            if (clear) {
                if (const int error = clear_show_totals(*box, file, *clear)) return error;
                continue;
            }
            PoleRead read;
            const PoleStep step = ReadPolePass(file, last, totals, settle_real_time, read);
            const int error = read.error;
            {
                std::lock_guard lock(box->mu);
                box->step = step;
                box->read = std::move(read);
                box->answered = true;
            }
            box->changed.notify_all();
            if (step == PoleStep::Failed) return error;
        }
    };
}

// The reader's timing: a failed open is tried again at the follower's own pace.
con::BoundedTiming follow_timing() {
    con::BoundedTiming timing;
    timing.first_backoff = kReopenSeconds;
    timing.max_backoff = kReopenSeconds;
    return timing;
}

}  // namespace

bool UnusablePoleFile(int error) {
    return error == con::err::PathAccess || error == con::err::PermissionDenied ||
           error == con::err::BadFileName;
}

PoleFollower::PoleFollower(std::string dos_path, TotalsRead totals)
    : path_(std::move(dos_path)),
      box_(std::make_shared<PoleMailbox>()),
      reader_(follow_job(box_, totals), con::Create::Yes, follow_timing(), con::Access::ReadWrite) {
    reader_.request(path_);
    reader_.wait(0);  // starts the worker: it opens the file and waits for the first ask
}

PoleFollower::~PoleFollower() {
    {
        std::lock_guard lock(box_->mu);
        box_->stop = true;
    }
    box_->changed.notify_all();
}

PoleStep PoleFollower::Pass(int& last_counter, PoleRead& out) {
    if (reopening_) {
        out = PoleRead{};
        open_again_when_due();
        if (reopening_) return PoleStep::NoChange;
    }
    std::unique_lock lock(box_->mu);
    double budget = 0;
    if (!asked_) {
        box_->asked = true;
        box_->last_counter = last_counter;
        asked_ = true;
        budget = kPassBudgetSeconds;
        lock.unlock();
        box_->changed.notify_all();
        lock.lock();
    }
    if (!box_->changed.wait_for(lock, std::chrono::duration<double>(budget),
                                [&] { return box_->answered; })) {
        lock.unlock();
        return no_answer(out);
    }
    box_->answered = false;
    asked_ = false;
    out = std::move(box_->read);
    const PoleStep step = box_->step;
    if (step == PoleStep::Changed) last_counter = out.lines.PoleCounter;
    if (step != PoleStep::Failed) return step;
    lock.unlock();
    return failure(out.error, out);
}

PoleStep PoleFollower::ClearShowTotals(const std::string& shown_totals_bytes, int& error) {
    std::unique_lock lock(box_->mu);
    box_->clear = shown_totals_bytes;
    box_->cleared = false;
    lock.unlock();
    box_->changed.notify_all();
    lock.lock();
    if (!box_->changed.wait_for(lock, std::chrono::duration<double>(kPassBudgetSeconds),
                                [&] { return box_->cleared; }))
        return PoleStep::NoChange;
    if (box_->clear_step != PoleStep::Failed) return box_->clear_step;
    error = box_->read.error;
    lock.unlock();
    PoleRead failed;
    return failure(error, failed);
}

PoleStep PoleFollower::failure(int error, PoleRead& out) {
    out = PoleRead{};
    out.error = error;
    if (UnusablePoleFile(error)) return PoleStep::Failed;
    {
        // The worker's job has ended with the failure: nothing it was asked is still out.
        std::lock_guard lock(box_->mu);
        box_->asked = box_->answered = box_->cleared = false;
        box_->clear.reset();
    }
    asked_ = false;
    reopening_ = true;
    reopen_at_ = con::clock().absolute_seconds() + kReopenSeconds;
    return PoleStep::NoChange;
}

void PoleFollower::open_again_when_due() {
    if (con::clock().absolute_seconds() < reopen_at_) return;
    reopening_ = false;
    reader_.wait(0);  // takes the failed read's answer, so that it is not taken for a new one
    reader_.forget();
    reader_.request(path_);
    reader_.wait(0);  // the worker opens the file and waits for the next ask
}

// The worker has not answered: it is still at the open or a read (NoChange), or its open
// failed and the job never ran (as failure() says, with the open's error when it is still
// held).
PoleStep PoleFollower::no_answer(PoleRead& out) {
    out = PoleRead{};
    reader_.wait(0);  // takes what the worker handed back, waits for nothing
    const con::BoundedAnswer a = reader_.answer(path_);
    if (a.status == con::BoundedAnswer::Pending) return PoleStep::NoChange;
    return failure(
        a.status == con::BoundedAnswer::Ready && a.error != 0 ? a.error : con::err::DiskNotReady,
        out);
}

}  // namespace brimlet
