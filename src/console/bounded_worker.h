// The worker side of the bounded reader (bounded_reader.h) and of the bounded open
// (bounded_open.h): one thread per file and its mailbox. Not for use outside those two.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <pthread.h>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "console/bounded_reader.h"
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
    // Program thread: waits until every read of the pass has finished, or until `deadline`.
    void wait_until(std::chrono::steady_clock::time_point deadline);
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

// What one read hands back; for a worker of the bounded open, the open descriptor.
struct Outcome {
    int error = 0;
    bool open_failed = false;  // the resolve or the open failed (these back off)
    bool opened = false;
    std::string bytes;
    FileIdentity identity;
    std::string host;     // bounded open: the name's resolution
    HostOpen descriptor;  // bounded open: what the open gave
};

// What the bounded open asks of its worker for one open.
struct OpenAsked {
    OpenMode mode = OpenMode::Input;
    Access access = Access::Read;
    Create create = Create::NoCreate;
};

// One file's worker. The path, job and create mode never change after the start; the
// mailbox fields are guarded by its own lock, which only the program thread and this
// worker take. The thread holds the worker by a shared pointer, so
// an abandoned worker stays valid until its thread ends.
struct Worker {
    Worker(std::shared_ptr<Hub> hub, std::string dos_path, RangeJob job, Create create)
        : hub(std::move(hub)), dos_path(std::move(dos_path)), job(std::move(job)), create(create) {}
    // A worker of the bounded open: each request opens the file as `asked` says and hands
    // the descriptor over instead of running a job.
    Worker(std::shared_ptr<Hub> hub, std::string dos_path)
        : hub(std::move(hub)),
          dos_path(std::move(dos_path)),
          create(Create::NoCreate),
          opens(true) {}
    const std::shared_ptr<Hub> hub;
    const std::string dos_path;
    const RangeJob job;
    const Create create;
    const bool opens = false;

    std::mutex mu;
    std::condition_variable wake;
    bool abandoned = false;
    bool requested = false;
    bool finished = false;
    uint32_t pass = 0;  // the pass the read in flight was started in
    OpenAsked asked;    // a worker of the bounded open: the open of the request
    // Nobody waits for the request in flight any more: when it ends, a descriptor it
    // opened is closed and the worker takes the next request.
    bool unwanted = false;
    Outcome outcome;

    // Set at the start: the thread, and the processor a worker of the bounded open was last
    // put on (-1: none yet).
    pthread_t thread{};
    int processor = -1;
};

// Starts the worker's thread (detached). Throws std::system_error when no thread can start.
void start_worker(const std::shared_ptr<Worker>& worker);

// Program thread, before it hands a worker of the bounded open a request and waits: puts the
// worker on the caller's processor, so that the hand-off and the answer pass between two
// threads of one processor (the caller's wait lets the worker run at once) instead of waking
// an idle processor each way. Only for a worker whose thread still runs (not abandoned).
void run_beside_the_caller(Worker& worker);

}  // namespace con::bounded
