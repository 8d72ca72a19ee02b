// Reads of files on other machines that never hold up the program thread. A runner thread
// resolves the DOS name (a dead share can block that too), opens the file, runs a job over its
// bytes, closes it and hands back what the job kept. The program thread starts the reads of a
// pass, waits a bounded real time for them and takes what has come; a file that does not
// answer costs the other files nothing.
//
//   BoundedReader reads(job, Create::Yes);
//   for (auto& path : paths) reads.request(path);
//   reads.wait();
//   for (auto& path : paths) use(reads.answer(path));
//
// One runner makes the reads of a pass one after the other (a pass wakes one thread, however
// many files it reads); a read that the share holds up keeps its runner, and once the reads
// behind it have waited 10 ms another runner takes them, so a file that does not answer holds
// up the others that long once, when it stops. A read of a file whose share answers slowly
// goes the same way: the reads of a slow share run side by side. The runners run wherever the
// scheduler puts them.
//
// A file's name resolution is kept from one read to the next until an open fails; a missing
// file keeps it while its folder's modification time stays the same (and is older than 2
// seconds), so looking for a file that is not there lists no folder.
//
// Used on the program thread only. It never uses files by number or the error dispatch: the
// caller reports a failed answer itself.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "console/file_identity.h"
#include "console/files.h"
#include "console/range_reader.h"

namespace con {

// Runs on a runner thread with the file open; keeps what the caller needs.
// Returns 0 or a console error number. It may only use `file` and its own locals (no screen,
// files by number, clock, or error dispatch).
using RangeJob = std::function<int(RangeReader& file, std::string& kept)>;

struct BoundedTiming {
    double pass_budget = 0.050;  // real seconds wait() waits for the reads it started
    double reuse = 0.100;        // program clock: a result younger than this is reused, no open
    double first_backoff = 1.0;  // program clock: no open for this long after a failed open
    double max_backoff = 8.0;    // doubling up to this; a success resets it
    // The job's reads and writes are steps of the read, as its resolution, open and close
    // are: each answer of the share to them moves the read's note on, and a job the share
    // has not answered for one bound gives the read up. For a job that reads what it needs
    // and ends; one that follows its file for as long as it likes leaves it false.
    bool job_on_share = false;
};

struct BoundedAnswer {
    enum Status { None, Ready, Pending, BackingOff } status = None;
    int error = 0;          // Ready: 0, or the error of the resolve, open or job
    std::string bytes;      // Ready, error 0: what the job kept
    FileIdentity identity;  // Ready, open succeeded: device, inode, size, mtime
};

class BoundedReader {
public:
    // `job` empty: open, fstat, close (a probe). Create::Yes: O_RDONLY first; only ENOENT in a
    // folder that exists creates the empty file (read-only mounts work). NoCreate: a missing
    // file answers error 53. A file that opens but is no regular file (a folder, a FIFO or a
    // device) answers error 75. Access::ReadWrite opens the file for reading and writing (O_RDWR
    // in place of O_RDONLY), and the job's `file` then writes too (one pwrite loop, on the
    // runner); Access::Read leaves its writes failing with error 75.
    BoundedReader(RangeJob job, Create create, BoundedTiming timing = {},
                  Access access = Access::Read);
    ~BoundedReader();  // abandons busy runners, never joins
    BoundedReader(const BoundedReader&) = delete;
    BoundedReader& operator=(const BoundedReader&) = delete;

    // Asks for a read of `dos_path` (as given: each distinct text a file of its own) unless one is in
    // flight, a result younger than `reuse` is held, or the file backs off after a failed
    // resolve or open (1 s doubling to 8 s; a missing file, error 53, never backs off). The
    // reads asked for start together at the next wait(); until they end they are in flight.
    // A read whose resolution and open (or close) the share has not answered for
    // kShareBoundSeconds (no step of it returned) is given up (bounded_calls.h): while it is
    // out, a bounded open, create or look of the same file fails at once with error 71 (the
    // job's own time, with the file open, does not count, but with `job_on_share`, where
    // the job's reads are steps too); the wait() that first finds it
    // given up makes its share known dead for the rest of the key (dead_shares.h), as a call
    // given up does, unless it waits on a file that answers for itself (a FIFO, a device);
    // and while a call on the file may not be made (may_call_on, bounded_calls.h: one of those
    // given up on the file, its share known dead), a read asked for answers error 71 at once,
    // as a failed open (it backs off).
    void request(const std::string& dos_path);
    // Starts the reads requested since the last wait and waits, at most pass_budget (or
    // `budget_seconds`) of real time, for them; a read left from an earlier pass is not
    // waited for. It looks for the answers 0.3 ms before it sleeps, so that reads of local
    // files cost the program thread no wake-up.
    void wait();
    void wait(double budget_seconds);
    // Starts the reads requested since the last wait and waits for them as the layer's calls
    // wait: until each has ended, or until one bound after the share last answered it (a read
    // on a slow share that answers each step is waited for however long its steps take
    // together; one on a share that stopped answering is given up, as wait() finds it).
    void wait_bounded();
    // Ready: a result that came in by the end of the last wait(), until the next request(),
    // however long ago that wait ended (a loaded machine may hold the program thread up past
    // `reuse` between the wait and this call); or a result younger than `reuse`
    // (counted from the request that opened the file, or from its arrival when it came later
    // than that). Pending: a read in flight. BackingOff: no open until the back-off ends.
    // None: nothing requested or nothing fresh.
    BoundedAnswer answer(const std::string& dos_path) const;
    // Whether the read of `dos_path` in flight still waits on the file's folder: it looks at
    // the folder or resolves the name. A read given up in its open or close waits on that
    // file alone: the table of calls given up refuses that file, not its folder.
    bool waits_on_folder(const std::string& dos_path) const;
    // Drops the held results; answers of reads in flight are dropped when they come.
    void forget();

    // Abandons the runners of every reader (without joining them) and drops all results and
    // what the runners hand back later: a reset of the platform's state. Readers go on, with
    // new runners for their next requests.
    static void abandon_all();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace con
