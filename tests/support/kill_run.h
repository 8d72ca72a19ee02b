// A program run ended by SIGKILL just before its nth call of one system call, the way a
// power cut or a killed process meets it: strace's fault injection (or the call cutter, for
// the calls picked out by their arguments) stops the process at that call, before the call
// is made.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Two calls picked out by their arguments, which strace cannot do (its counts would meet the
// loader's opens, and every read-only file's close): an open that may create a file (an
// open, openat or creat with O_CREAT) and the close of a descriptor opened for writing, each
// on the files of the run's folders alone. The call cutter (tests/support/workers) cuts them,
// counting the calls of every thread in the order they are made.
inline constexpr const char* kOpenCreate = "open_create";
inline constexpr const char* kCloseWritten = "close_written";
// Whether `call` is one of the two.
bool picked_call(const std::string& call);

// The calls that change files, before each of which a run is killed in turn: the writes, the
// link that puts a lock file (written under a temporary name) in place, the creates and the
// closes of written files (a temporary written and not yet closed, or closed and not linked).
inline const std::vector<std::string> kFileWriteCalls = {
    "pwrite64", "write", "unlink", "rename", "ftruncate", "link", kOpenCreate, kCloseWritten};

// The part of a sweep this run makes. A long sweep runs as several ctest tests side by side
// (tests/test_properties.cmake.in), each with SWEEP_SHARD="K/N": it makes the runs of the
// calls whose place in kFileWriteCalls or kFailedFileWrites is K modulo N. Without it, every
// call's.
bool in_sweep_part(size_t place);
// Whether a sweep's count of runs shows it ran: some run was made, and no run broke (-1). A
// part of a sweep run by ctest (SWEEP_RUNS names its record) notes its count there instead
// and passes with none, since its calls may all be ones the program never makes: the parts
// are judged together after the last ("NAME/together", tests/sweep_together.cmake), which
// fails when they made no run at all.
bool swept(int runs);

// Whether strace is installed and may trace a child here (checked once). Tests of kill runs
// skip where it is not.
bool kill_runs_possible();

// Whether a run may fail calls that are not aimed at the program's own files (no paths): a
// program built with AddressSanitizer makes calls of its own (its checks of memory write
// into a pipe and stop the program on any answer but their own), which such failures would
// meet. Runs aimed at files by their paths are possible wherever kill runs are.
bool unaimed_fail_runs_possible();

// Why a test of unaimed fail runs skips where they are not possible.
inline constexpr const char* kUnaimedFailRunsSkip =
    "strace cannot trace here, or a sanitizer's own calls would meet the failures";

enum class KillRun {
    Killed,  // stopped before the nth call
    Ended,   // ended by itself: it makes fewer than n such calls
    Failed,  // did not start, or did not end in time
};

struct KillOutcome {
    KillRun run = KillRun::Failed;
    int status = -1;  // the exit status of a run that ended by itself
};

// Runs `program` with `args` in `folder` (with `env` added, as Process does), killed before
// its `n`th call of the system call `call`. strace counts the calls of each thread apart: the
// run ends at the first thread to reach its nth. The picked calls (kOpenCreate,
// kCloseWritten) are counted over all threads, on the files of `folder` and of `also_under`
// (folders or files) alone.
KillOutcome run_killed_before(const std::string& call, int n, const std::string& program,
                              const std::vector<std::string>& args, const std::string& folder,
                              const std::vector<std::string>& env = {}, double seconds = 60,
                              const std::vector<std::string>& also_under = {});

// Kills a run before each call in turn, n = 1, 2, ..., until a run ends by itself or `limit`
// runs were made. `run(n)` lays out the files and makes the kill run before the nth call;
// `check(n)` then looks at what the run left (restarting the program as it needs). Returns
// the number of runs killed; -1 when a run failed or `limit` was reached.
int kill_before_each_call(const std::function<KillOutcome(int n)>& run,
                          const std::function<void(int n)>& check, int limit = 500);

// Runs `program` as run_killed_before does, with every call of `call` failing with the
// error `error` (its name, e.g. "EIO"): the exit status, or -1 when it did not start, did
// not end in time or did not exit normally.
int run_with_failing_call(const std::string& call, const std::string& error,
                          const std::string& program, const std::vector<std::string>& args,
                          const std::string& folder, const std::vector<std::string>& env = {},
                          double seconds = 60);

// kill_before_each_call for every call of kFileWriteCalls in turn: `run(call, n)` lays out
// the files and makes the kill run, `check(call, n)` looks at what it left. Returns the runs
// killed in all; -1 when a run failed or one call reached `limit`.
int kill_before_each_file_write(
    const std::function<KillOutcome(const std::string& call, int n)>& run,
    const std::function<void(const std::string& call, int n)>& check, int limit = 500);

// A call made to fail once with an error, the way a full or failing disk or share meets a
// program that then goes on.
struct FailedCall {
    FailedCall(std::string call_, std::string error_, std::string when_ = "")
        : call(std::move(call_)), error(std::move(error_)), when(std::move(when_)) {}

    std::string call;   // the system call, e.g. "fsync"
    std::string error;  // the error it fails with, e.g. "EIO"
    // Which of its calls fail, as strace's when= takes it ("1..3": the first three); empty:
    // the run's nth alone. Not for the picked calls.
    std::string when;
};

// The file-changing calls and their errors that a fail run makes fail, one at a time: EIO for
// each, and ENOSPC too for the writes (what a share reports when the server's disk is full).
// A failed create makes no file; a failed close has closed the descriptor, as on Linux, and
// reports the error of a write the share could not keep.
inline const std::vector<FailedCall> kFailedFileWrites = {
    {"pwrite64", "EIO"},  {"pwrite64", "ENOSPC"}, {"write", "EIO"},     {"write", "ENOSPC"},
    {"fsync", "EIO"},     {"fsync", "ENOSPC"},    {"rename", "EIO"},    {"unlink", "EIO"},
    {"ftruncate", "EIO"}, {"link", "EIO"},        {kOpenCreate, "EIO"}, {kCloseWritten, "EIO"}};

enum class FailRun {
    Failed,  // the nth call failed and the program went on to its end
    Ended,   // ended by itself before an nth call was made: nothing failed
    Broken,  // did not start, or did not end in time
};

struct FailOutcome {
    FailRun run = FailRun::Broken;
    int status = -1;  // the exit status of a run that ended
};

// Runs `program` as run_killed_before does, with its `n`th call of `failed.call` (counted from
// 1 in each of its threads, and only calls on `path` when one is given: strace's -P, which
// matches a descriptor's path too) failing once with `failed.error`; every other call is made.
// A picked call (kOpenCreate, kCloseWritten) is counted over all threads, on the files under
// `path`, or else under `folder`; a path written "!PATH" is left out of those. A list of
// calls holds no picked call (the run breaks).
FailOutcome run_failing_once(const FailedCall& failed, int n, const std::string& program,
                             const std::vector<std::string>& args, const std::string& folder,
                             const std::vector<std::string>& env = {}, double seconds = 60,
                             const std::string& path = "");
// The same with each call of `failed` failing once at its own `n`th call (a sync and then the
// cut that would undo its write, say): Failed only when every one of them failed.
FailOutcome run_failing_each_once(const std::vector<FailedCall>& failed, int n,
                                  const std::string& program, const std::vector<std::string>& args,
                                  const std::string& folder,
                                  const std::vector<std::string>& env = {}, double seconds = 60,
                                  const std::string& path = "");
// Either with only calls on one of `paths` counted and failed (each a -P of strace).
FailOutcome run_failing_once(const FailedCall& failed, int n, const std::string& program,
                             const std::vector<std::string>& args, const std::string& folder,
                             const std::vector<std::string>& env, double seconds,
                             const std::vector<std::string>& paths);
FailOutcome run_failing_each_once(const std::vector<FailedCall>& failed, int n,
                                  const std::string& program, const std::vector<std::string>& args,
                                  const std::string& folder, const std::vector<std::string>& env,
                                  double seconds, const std::vector<std::string>& paths);

// Fails the nth call once in turn, n = 1, 2, ..., until a run ends without a failure or `limit`
// runs were made. `run(n)` lays out the files and makes the run; `check(n)` then looks at
// what it left (retrying or restarting as a user would). Returns the number of runs in which
// a call failed; -1 when a run broke or `limit` was reached.
int fail_each_call(const std::function<FailOutcome(int n)>& run,
                   const std::function<void(int n)>& check, int limit = 500);

// fail_each_call for every entry of kFailedFileWrites in turn. Returns the failed runs in
// all; -1 when a run broke or one call reached `limit`.
int fail_each_file_write(const std::function<FailOutcome(const FailedCall& failed, int n)>& run,
                         const std::function<void(const FailedCall& failed, int n)>& check,
                         int limit = 500);

}  // namespace testing_support
