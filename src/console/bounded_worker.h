// The worker side of the bounded reader (bounded_reader.h): one thread per file and its
// mailbox. Not for use outside the reader.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "console/bounded_reader.h"

namespace con::bounded {

// Shared by a reader and all its workers: the lock over every worker's mailbox, and the
// signal of a finished read.
struct Hub {
    std::mutex mu;
    std::condition_variable done;
};

// What one read hands back.
struct Outcome {
    int error = 0;
    bool open_failed = false;  // the resolve or the open failed (these back off)
    bool opened = false;
    std::string bytes;
    FileIdentity identity;
};

// One file's worker. The path, job and create mode never change after the start; the
// mailbox fields are guarded by hub->mu. The thread holds the worker by a shared pointer, so
// an abandoned worker stays valid until its thread ends.
struct Worker {
    Worker(std::shared_ptr<Hub> hub, std::string dos_path, RangeJob job, Create create)
        : hub(std::move(hub)), dos_path(std::move(dos_path)), job(std::move(job)), create(create) {}
    const std::shared_ptr<Hub> hub;
    const std::string dos_path;
    const RangeJob job;
    const Create create;

    std::condition_variable wake;
    bool abandoned = false;
    bool requested = false;
    bool finished = false;
    Outcome outcome;
};

// Starts the worker's thread (detached). Throws std::system_error when no thread can start.
void start_worker(const std::shared_ptr<Worker>& worker);

}  // namespace con::bounded
