/*
 * Holds the one table of host calls, checked at compile time to follow the order of Call, so that
 * entry(call) can index it directly. It also holds the per-entry counters that make a test's
 * chosen call fail, the note of a share's last answer, and a cached working folder that is read
 * again only after forget_working_folder.
 */
#include "console/bounded/host_calls.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <mutex>

#include "console/state_registry.h"

namespace con::host {
namespace {

// The host's calls of a shape other than their entry's: variadic ones, with what the
// console passes.
int open_with_mode(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
// Plain wrappers that give the variadic fcntl a fixed shape to fit the Function union.
int fcntl_with_int(int fd, int command, int arg) { return ::fcntl(fd, command, arg); }
int fcntl_with_lock(int fd, int command, struct flock* lock) { return ::fcntl(fd, command, lock); }

}  // namespace

// Layer: the bounded layer makes the call for what it bounds; Mount: it never does.
// docs/shared-folder-layer.md lists the layer's entry points that make each entry's calls.
constexpr Entry kTable[int(Call::Count)] = {
    {Call::Open, "open", Bounded::Layer, {.open = &open_with_mode}},
    {Call::Close, "close", Bounded::Layer, {.on_fd = &::close}},
    {Call::Read, "read", Bounded::Mount, {.read = &::read}},
    {Call::Pread, "pread", Bounded::Layer, {.pread = &::pread}},
    {Call::Write, "write", Bounded::Layer, {.write = &::write}},
    {Call::Pwrite, "pwrite", Bounded::Layer, {.pwrite = &::pwrite}},
    {Call::Fsync, "fsync", Bounded::Layer, {.on_fd = &::fsync}},
    {Call::Fstat, "fstat", Bounded::Layer, {.fstat = &::fstat}},
    {Call::Stat, "stat", Bounded::Layer, {.stat = &::stat}},
    {Call::Lstat, "lstat", Bounded::Layer, {.stat = &::lstat}},
    {Call::Rename, "rename", Bounded::Layer, {.two_paths = &::rename}},
    {Call::Renameat2, "renameat2", Bounded::Layer, {.renameat2 = &::renameat2}},
    {Call::Unlink, "unlink", Bounded::Layer, {.on_path = &::unlink}},
    {Call::Link, "link", Bounded::Layer, {.two_paths = &::link}},
    {Call::Mkdir, "mkdir", Bounded::Mount, {.mkdir = &::mkdir}},
    {Call::Ftruncate, "ftruncate", Bounded::Mount, {.ftruncate = &::ftruncate}},
    {Call::Fchmod, "fchmod", Bounded::Layer, {.fchmod = &::fchmod}},
    {Call::Fcntl, "fcntl", Bounded::Mount, {.fcntl = &fcntl_with_int}},
    {Call::FcntlLock, "fcntl_lock", Bounded::Layer, {.fcntl_lock = &fcntl_with_lock}},
    {Call::Opendir, "opendir", Bounded::Layer, {.opendir = &::opendir}},
    {Call::Readdir, "readdir", Bounded::Layer, {.readdir = &::readdir}},
    {Call::Closedir, "closedir", Bounded::Layer, {.closedir = &::closedir}},
    {Call::Realpath, "realpath", Bounded::Mount, {.realpath = &::realpath}},
    {Call::Getcwd, "getcwd", Bounded::Mount, {.getcwd = &::getcwd}},
    {Call::Chdir, "chdir", Bounded::Mount, {.on_path = &::chdir}},
    {Call::Access, "access", Bounded::Mount, {.access = &::access}},
    {Call::Readlink, "readlink", Bounded::Mount, {.readlink = &::readlink}},
};

// entry() indexes kTable by int(call), so a row out of order would run another call's function.
// This check turns that into a build error.
constexpr bool in_call_order() {
    for (int i = 0; i < int(Call::Count); ++i)
        if (kTable[i].call != Call(i)) return false;
    return true;
}
static_assert(in_call_order(), "the table's entries follow the order of Call");

namespace detail {

std::atomic<long> calls_to_failure[int(Call::Count)] = {};
namespace {
std::atomic<int> failure_errno[int(Call::Count)] = {};
}  // namespace

// Each call counts the number down by one. Only the call that takes it from 1 to 0 fails: with nth
// 3, the first two calls go to the host and the third gets the stored errno. When the exchange
// loses a race, compare_exchange_weak reloads n, and a count that some other thread has already
// taken to 0 ends the loop with false.
bool take_failure(Call call) {
    std::atomic<long>& left = calls_to_failure[int(call)];
    long n = left.load(std::memory_order_acquire);
    while (n > 0) {
        if (left.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel)) {
            if (n != 1) return false;
            errno = failure_errno[int(call)].load(std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

}  // namespace detail

namespace detail {

// A note at 0 means no call is waited for, and it stays 0. errno is kept so that the host call's
// error reaches the wrapper's caller unchanged.
void note_answer(std::atomic<long long>& note) {
    if (note.load(std::memory_order_relaxed) == 0) return;
    const int error = errno;  // the call's, for its caller
    note.store(answer_clock_ns(), std::memory_order_relaxed);
    errno = error;
}

}  // namespace detail

long long answer_clock_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::chrono::steady_clock::time_point after_last_answer(const std::atomic<long long>& note,
                                                        std::chrono::steady_clock::duration span) {
    // A note at 0 gives the clock's start, so a caller that takes the later of this value and its
    // own deadline keeps its deadline.
    const long long ns = note.load();
    if (ns == 0) return {};
    return std::chrono::steady_clock::time_point(
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::nanoseconds(ns))) +
           span;
}

// An nth of 0 or less stores 0, so no call fails. The errno is stored before the count is
// released, so a thread that acquires the count also sees that errno.
void fail_nth_call(Call call, long nth, int error) {
    detail::failure_errno[int(call)].store(error, std::memory_order_relaxed);
    detail::calls_to_failure[int(call)].store(nth > 0 ? nth : 0, std::memory_order_release);
}

// The stored errno values stay, but they are unused while every count is 0.
void clear_failures() {
    for (std::atomic<long>& left : detail::calls_to_failure)
        left.store(0, std::memory_order_release);
}

namespace {

// The working folder as last read, and whether it is still to be read. Never destroyed: the
// layer's threads may still key a name while the statics go.
struct WorkingFolder {
    std::mutex mu;
    std::string path;
    bool known = false;
};

WorkingFolder& kept_working_folder() {
    // Never deleted, so the mutex outlives the statics for threads that still key names.
    static WorkingFolder* w = new WorkingFolder;
    return *w;
}

// A reset of the platform's state follows a test's change of the working folder.
[[maybe_unused]] const bool kStateRegistered =
    register_state(StateGroup::Platform, [] { forget_working_folder(); });

}  // namespace

std::string working_folder() {
    WorkingFolder& w = kept_working_folder();
    std::lock_guard lock(w.mu);
    if (!w.known) {
        char buf[PATH_MAX];
        // Nothing is cached on failure, so the next call tries getcwd again. This getcwd resolves
        // to the table's wrapper in this namespace, so a test failure set on Getcwd counts here.
        if (!getcwd(buf, sizeof buf)) return "/";  // read again next time
        w.path = buf;
        w.known = true;
    }
    return w.path;
}

// Only the flag is cleared. The old path stays until the next working_folder reads it again.
void forget_working_folder() {
    WorkingFolder& w = kept_working_folder();
    std::lock_guard lock(w.mu);
    w.known = false;
}

}  // namespace con::host
