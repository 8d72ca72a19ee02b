// The worker side of the bounded reader (bounded_reader.h): one thread per file and its
// mailbox. Not for use outside the bounded reader.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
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
    // Program thread: waits until every read of the pass has finished (true), or until
    // `deadline` (false).
    bool wait_until(std::chrono::steady_clock::time_point deadline);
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

// One file's worker of the bounded reader. The path, job and create mode never change after
// the start; the mailbox fields are guarded by its own lock, which only the program thread
// and this worker take. The thread holds the worker by a shared pointer, so an abandoned
// worker stays valid until its thread ends. Its read is given up once the share has not
// answered its resolution and open, or its close, for one bound (kShareBoundSeconds, counted
// from the last of their steps that returned): the table of calls
// (given_up_calls.h) then holds its path; the descriptor of an open that answered after that
// is closed by its folder's queue (folder_queue.h). Its answer is still taken when it
// comes.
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
    std::condition_variable wake;
    std::atomic<bool> abandoned{false};  // the thread is to end (set under `mu`)
    bool requested = false;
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
    // nanoseconds; host_calls.h); 0 while it makes none (it waits for a request or runs the
    // job, which may follow the open file for as long as it likes, unless `job_on_share`).
    std::atomic<long long> on_share_since{0};

    bool is_given_up() const override;  // in its call, unanswered by the share for one bound
    bool is_over() const override;      // abandoned, and in no call on the share
};

// Starts the worker's thread (detached). Throws std::system_error when no thread can start.
void start_worker(const std::shared_ptr<Worker>& worker);

}  // namespace con::bounded
