#include "brimlet/pole_follower.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "console/clock.h"
#include "console/errors.h"
#include "console/file_changes.h"
#include "console/keyboard.h"

namespace brimlet {

// Guarded by its lock, but `changes`, which has its own.
struct PoleMailbox {
    std::mutex mu;
    std::condition_variable changed;  // an answer or a clear is done
    bool asked = false;               // program thread: make the reads of a pass
    int last_counter = 0;             // of that pass
    bool answered = false;  // worker: the reads of the pass asked for are done (or failed)
    PoleStep step = PoleStep::NoChange;
    PoleRead read;
    // Program thread: the totals shown, whose show-totals byte the worker clears before it
    // reads again (or ends).
    std::optional<std::string> clear;
    bool cleared = false;  // worker: that clear is done, as clear_step says
    PoleStep clear_step = PoleStep::NoChange;
    bool stop = false;           // program thread: the mode has ended
    bool program_waits = false;  // the program thread waits for an answer or a clear
    bool following = false;      // the worker's job runs, the file open
    // The worker waits on the file's change notices (or its pace) and on this, which the
    // program thread wakes for each ask, clear and the stop.
    con::FileChanges changes;
};

namespace {

void settle_real_time() {
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
}

// Worker: the program thread has news to take (a change of the file, an answer it did not
// wait for); its key wait ends. Not once the mode has ended. Under the box's lock.
void tell_program(const PoleMailbox& box) {
    if (!box.stop) con::keyboard().wake_wait();
}

// Worker: `step` and `read` are the answer of the pass asked for (or of none, for a failure
// met between passes).
void answer(PoleMailbox& box, PoleStep step, PoleRead read) {
    {
        std::lock_guard lock(box.mu);
        box.step = step;
        box.read = std::move(read);
        box.answered = true;
        if (!box.program_waits) tell_program(box);
    }
    box.changed.notify_all();
}

PoleStep failure_answer(PoleMailbox& box, int error) {
    PoleRead read;
    read.error = error;
    answer(box, PoleStep::Failed, std::move(read));
    return PoleStep::Failed;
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
            if (!box.program_waits) tell_program(box);
        }
    }
    box.changed.notify_all();
    return step == PoleStep::Failed ? error : 0;
}

// What the program thread asks of the worker, taken in one go.
struct Asked {
    std::optional<std::string> clear;
    bool pass = false;
    bool stop = false;
    int last_counter = 0;
};

Asked take_asked(PoleMailbox& box) {
    std::lock_guard lock(box.mu);
    Asked a;
    a.clear = std::exchange(box.clear, std::nullopt);
    a.stop = box.stop;
    a.pass = !a.clear && std::exchange(box.asked, false);
    a.last_counter = box.last_counter;
    return a;
}

// The worker's job: it runs as long as the mode, with the file open: a write-back for each
// clear (first), one pass for each ask, and in between it waits for the file to change. Where
// the file's system gives change notices a notice tells the program thread, whose pass then
// reads; elsewhere (a share) the worker looks at the file every kSharePaceSeconds and tells
// it when a pass would find news.
con::RangeJob follow_job(std::shared_ptr<PoleMailbox> box, TotalsRead totals) {
    return [box = std::move(box), totals](con::RangeReader& file, std::string&) -> int {
        const bool notices = box->changes.watch(file);
        int known = 0;  // the counter the program thread holds as its last
        {
            // What the register wrote while the file was not open is read by the pass this
            // asks for.
            std::lock_guard lock(box->mu);
            box->following = true;
            known = box->last_counter;
            tell_program(*box);
        }
        const auto end = [&](int error) {
            std::lock_guard lock(box->mu);
            box->following = false;
            return error;
        };
        for (;;) {
            const Asked asked = take_asked(*box);
            if (asked.clear) {
                if (const int error = clear_show_totals(*box, file, *asked.clear))
                    return end(error);
                continue;
            }
            if (asked.stop) return end(0);
            if (asked.pass) {
                PoleRead read;
                const PoleStep step =
                    ReadPolePass(file, asked.last_counter, totals, settle_real_time, read);
                known = step == PoleStep::Changed ? read.lines.PoleCounter : asked.last_counter;
                const int error = read.error;
                answer(*box, step, std::move(read));
                if (step == PoleStep::Failed) return end(error);
                continue;
            }
            const bool watched = notices && box->changes.gives_notices();
            const con::FileChanges::Woke woke = box->changes.wait(watched ? -1 : kSharePaceSeconds);
            if (woke == con::FileChanges::Woke::Changed) {
                std::lock_guard lock(box->mu);
                tell_program(*box);
            } else if (woke == con::FileChanges::Woke::TimedOut) {
                int error = 0;
                const bool news = PoleHasNews(file, known, totals, error);
                if (error) return end((failure_answer(*box, error), error));
                if (news) {
                    std::lock_guard lock(box->mu);
                    tell_program(*box);
                }
            }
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
    box_->changes.wake();
}

double PoleFollower::PassWait() const {
    if (reopening_) return std::max(0.0, reopen_at_ - con::clock().absolute_seconds());
    std::lock_guard lock(box_->mu);
    return box_->following ? con::KeyQueue::kNoTimeout : kReopenSeconds;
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
        box_->changes.wake();
    }
    box_->program_waits = true;
    const bool came = box_->changed.wait_for(lock, std::chrono::duration<double>(budget),
                                             [&] { return box_->answered; });
    box_->program_waits = false;
    if (!came) {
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
    box_->changes.wake();
    box_->program_waits = true;
    const bool came = box_->changed.wait_for(
        lock, std::chrono::duration<double>(kPassBudgetSeconds), [&] { return box_->cleared; });
    box_->program_waits = false;
    if (!came) return PoleStep::NoChange;
    if (box_->clear_step != PoleStep::Failed) return box_->clear_step;
    // The failure is also the answer of the next pass: taken here.
    box_->answered = false;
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
    reader_.wait(0);  // takes what the worker handed back
    if (reader_.answer(path_).status == con::BoundedAnswer::Pending) {
        // The failed read has not ended (its close may wait on the share): later.
        reopen_at_ = con::clock().absolute_seconds() + kReopenSeconds;
        return;
    }
    reopening_ = false;
    reader_.forget();  // the failed read's answer is not taken for the new one's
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
