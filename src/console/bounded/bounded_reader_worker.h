// The worker side of the bounded reader (bounded_reader.h): each file's mailbox, and the
// runner threads that serve them. Not for use outside the bounded reader.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "console/bounded/bounded_reader.h"
#include "console/bounded/given_up_calls.h"
#include "console/fs_host.h"

namespace con::bounded {

// Shared by a reader and all its workers: how many of the reads started in the present pass
// have not finished, and the signal that the last of them has (one wake-up of the program
// thread a pass, however many reads it started). The pass (high 32 bits) and the count (low
// 32 bits) share one word, so that a read of an earlier pass, finishing as the program
// thread moves on, never counts against the next pass; no lock is shared by the workers.
class Hub {
public:
    uint32_t pass() const { return static_cast<uint32_t>(word_.load() >> 32); }
    void add_read() { word_.fetch_add(1); }  // program thread, before the read can finish
    // Program thread: waits until every read of the pass has finished, or until `deadline`;
    // whether they have. It looks for a while first (at most `poll`, brief_poll.h) before it
    // sleeps: reads of local files come back within that.
    bool wait_until(std::chrono::steady_clock::time_point deadline,
                    std::chrono::steady_clock::duration poll = {});
    // Program thread: a new pass; what is still out is left to later passes.
    void next_pass() { word_.store(static_cast<uint64_t>(pass() + 1) << 32); }
    // Worker: a read of `pass` has finished.
    void finished(uint32_t pass);

private:
    bool all_done() const { return (word_.load() & 0xFFFFFFFFu) == 0; }
    std::atomic<uint64_t> word_{0};
    std::mutex mu_;  // only for the wait on done_
    std::condition_variable done_;
};

// What one read hands back.
struct Outcome {
    int error = 0;
    bool open_failed = false;  // the resolve or the open failed (these back off)
    bool opened = false;
    std::string bytes;
    FileIdentity identity;
};

// How a file is named on the host: the DOS name's resolution, kept from one read to the next
// until an open fails (bounded_reader_worker.cpp). Used by the runner serving the file's read.
struct Resolution {
    std::optional<std::string> host;
    bool own_waits = false;  // HostPath::own_waits of `host`
    std::string folder;      // set while `host` names a missing file
    std::optional<long long> folder_stamp;
};

// One file of the bounded reader: its mailbox, which a runner thread (below) serves. The
// path, job and create mode never change after the start; the mailbox fields are guarded by
// its own lock, which only the program thread and the runner serving the file take. The queue
// and the runner hold it by a shared pointer, so an abandoned worker stays valid until its
// read has ended. Its read is given up once the share has not answered its resolution and
// open, or its close, for one bound (kShareBoundSeconds, counted from the last of their steps
// that returned): the table of calls (given_up_calls.h) then holds its path; the descriptor of
// an open that answered after that is closed by its folder's queue (folder_queue.h). Its
// answer is still taken when it comes.
struct Worker final : GivenUpCall {
    Worker(std::shared_ptr<Hub> hub, std::string dos_path, RangeJob job, Create create,
           Access access = Access::Read, bool job_on_share = false)
        : hub(std::move(hub)),
          dos_path(std::move(dos_path)),
          job(std::move(job)),
          create(create),
          open_access(access),
          job_on_share(job_on_share) {}
    const std::shared_ptr<Hub> hub;
    const std::string dos_path;
    const RangeJob job;
    const Create create;
    const Access open_access;  // Read, or ReadWrite: the job's file writes too
    const bool job_on_share;   // the job's calls are steps of the read (BoundedTiming)

    std::mutex mu;
    std::atomic<bool> abandoned{false};  // its read is to be dropped (set under `mu`)
    bool finished = false;
    uint32_t pass = 0;  // the pass the read in flight was started in
    Outcome outcome;
    // The read in flight looks at the file's folder or resolves its name: what it waits on is
    // the folder, not the file.
    std::atomic<bool> on_folder{false};
    // The file of the read in flight is no regular file (a FIFO, a device): what it waits on
    // is that file, not its share.
    std::atomic<bool> on_own_file{false};
    // When the share last answered the worker's call in flight (the name's resolution and
    // the open, or the close): its start, then each of its steps that returned (steady clock,
    // nanoseconds; host_calls.h); 0 while it makes none (it waits in the queue or runs the
    // job, which may follow the open file for as long as it likes, unless `job_on_share`).
    std::atomic<long long> on_share_since{0};
    Resolution resolution;  // the runner's, between reads

    bool is_given_up() const override;  // in its call, unanswered by the share for one bound
    bool is_over() const override;      // abandoned, and in no call on the share
};

// The runner threads of one bounded reader and the queue of the reads they are to make. One
// runner makes the reads of a pass one after the other, so that a pass wakes one thread
// however many files it reads. A read that waits on a share that does not answer keeps its
// runner: once the queue has not moved for kHeldUp, the reads behind it go to another runner
// (an idle one, or a new thread), so a file that does not answer holds up the others at most
// that long. A runner that finds nothing to do for kIdleLife while another runner waits too
// ends. Shared by the reader and its runners; the runners hold it by a shared pointer.
class Runners : public std::enable_shared_from_this<Runners> {
public:
    static constexpr std::chrono::milliseconds kHeldUp{10};
    static constexpr std::chrono::seconds kIdleLife{30};

    // Program thread: queues the reads and sees that a runner takes them: an idle runner is
    // woken, or, when there is no runner at all, one is started. (When every runner is busy
    // the next of them free takes them, or another starts once they are held up.)
    void hand(std::deque<std::shared_ptr<Worker>>& reads);
    // Program thread: when reads have waited in the queue kHeldUp without one taken, another
    // runner takes them (an idle one woken, or a new one).
    void relieve_if_held_up();
    // Program thread: the runners are to end; the reads queued are dropped. Runners in a read
    // end once it has.
    void abandon();

private:
    void start_runner();  // under mu_; no thread started: the reads wait for a runner
    void run();           // a runner thread's loop
    void serve(const std::shared_ptr<Worker>& worker);  // one read, without mu_

    std::mutex mu_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Worker>> queue_;
    int running_ = 0;  // runner threads alive
    int idle_ = 0;     // of them, those waiting for a read
    // When a read was last taken off the queue, or the queue began to fill, or another
    // runner was called: the queue has not moved since.
    std::chrono::steady_clock::time_point moved_{};
    bool abandoned_ = false;
};

}  // namespace con::bounded
