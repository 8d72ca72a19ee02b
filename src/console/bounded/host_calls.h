// The host's file calls that the console makes, in one table: each entry names the call, says
// how a call of it on a share's file is bounded, and holds the host function. Every file call
// of the console goes through the thin wrappers below (host::open, host::fsync, ...), which do
// exactly what the host's call does, errno included, and retry nothing the caller did not.
// Tests may make the nth call of an entry fail with an errno of their choice, in-process.
// Not for use above the platform layer.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <span>
#include <string>
#include <type_traits>

namespace con::host {

// How a call of an entry on a file of a share is bounded.
enum class Bounded {
    // The bounded layer makes it, on its worker or folder queue threads, for the calls it bounds
    // (docs/shared-folder-layer.md); where the calling thread makes it, it is left to the mount.
    Layer,
    // The layer never makes it: it waits as long as the mount lets it (soft mounts).
    Mount,
};

enum class Call {
    Open,
    Close,
    Read,
    Pread,
    Write,
    Pwrite,
    Fsync,
    Fstat,
    Stat,
    Lstat,
    Rename,
    Renameat2,
    Unlink,
    Link,
    Mkdir,
    Ftruncate,
    Fchmod,
    Fcntl,
    FcntlLock,
    Opendir,
    Readdir,
    Closedir,
    Realpath,
    Getcwd,
    Chdir,
    Access,
    Readlink,
    Count
};

// The host function of an entry, by its shape; an entry uses the member of its call.
union Function {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*on_fd)(int fd);  // close, fsync
    ssize_t (*read)(int fd, void* buf, size_t size);
    ssize_t (*pread)(int fd, void* buf, size_t size, off_t offset);
    ssize_t (*write)(int fd, const void* buf, size_t size);
    ssize_t (*pwrite)(int fd, const void* buf, size_t size, off_t offset);
    int (*fstat)(int fd, struct stat* st);
    int (*stat)(const char* path, struct stat* st);      // stat, lstat
    int (*two_paths)(const char* from, const char* to);  // rename, link
    int (*renameat2)(int from_dir, const char* from, int to_dir, const char* to, unsigned flags);
    int (*on_path)(const char* path);  // unlink, chdir
    int (*mkdir)(const char* path, mode_t mode);
    int (*ftruncate)(int fd, off_t length);
    int (*fchmod)(int fd, mode_t mode);
    int (*fcntl)(int fd, int command, int arg);
    int (*fcntl_lock)(int fd, int command, struct flock* lock);
    DIR* (*opendir)(const char* path);
    dirent* (*readdir)(DIR* dir);
    int (*closedir)(DIR* dir);
    char* (*realpath)(const char* path, char* resolved);
    char* (*getcwd)(char* buf, size_t size);
    int (*access)(const char* path, int mode);
    ssize_t (*readlink)(const char* path, char* buf, size_t size);
};

struct Entry {
    Call call;
    const char* name;  // the host call's name ("fcntl_lock": fcntl's byte-range locks)
    Bounded bounded;
    Function function;
};

// The table, in the order of Call.
extern const Entry kTable[int(Call::Count)];

inline std::span<const Entry> entries() { return kTable; }
inline const Entry& entry(Call call) { return kTable[int(call)]; }

// ---- failing the nth call, for tests ----

// Makes the `nth` call of `call` from now on (1: the next) fail with `error`, once, without
// reaching the host; a close or closedir is still made (its descriptor goes, as it does when
// the host's close fails). Calls on any thread count.
void fail_nth_call(Call call, long nth, int error);
// Takes back every failure not yet made.
void clear_failures();

namespace detail {
// Per entry: calls still to go before the one that fails, 0 for none.
extern std::atomic<long> calls_to_failure[int(Call::Count)];
// Whether this call is the one to fail: true with errno set.
bool take_failure(Call call);
}  // namespace detail

// Whether this call of `call` fails in-process (errno set); only a relaxed load when no test
// set a failure.
inline bool failing(Call call) {
    return detail::calls_to_failure[int(call)].load(std::memory_order_relaxed) != 0 &&
           detail::take_failure(call);
}

// ---- the working folder ----

// The working folder as getcwd gives it ("/" when it gives none), read once and kept: it
// changes only through the chdir below, so that keying a name that does not start at the root
// (path_key, file_key.h) costs no call on the host. Any thread.
std::string working_folder();
// Has the next working_folder read it again: after a chdir, a reset of the platform's state,
// or a change of the working folder made outside this table (tests).
void forget_working_folder();

// ---- the share's last answer, for the bounds of the layer's threads ----

namespace detail {
// A thread of the layer that makes calls on a share for a caller who waits keeps here when the
// share last answered it (steady clock, nanoseconds; 0 while it makes no call that is waited
// for). Each call that returns on that thread moves a note that is set (not 0) on to now, so
// that the caller's bound counts from the share's last answer: a call of many steps on a share
// that answers each of them is not given up, one on a share that stopped answering is one
// bound after its last answer.
inline thread_local std::atomic<long long>* last_answer = nullptr;
void note_answer(std::atomic<long long>& note);
}  // namespace detail

// The steady clock in nanoseconds, as the notes of the share's last answer hold it.
long long answer_clock_ns();

// `span` after the share's last answer that `note` holds; the clock's start when it holds
// none.
std::chrono::steady_clock::time_point after_last_answer(const std::atomic<long long>& note,
                                                        std::chrono::steady_clock::duration span);

// Makes `note` the note of the share's last answer for the calls of this thread.
inline void keep_last_answer_in(std::atomic<long long>* note) { detail::last_answer = note; }

// ---- the wrappers: the host's calls, through the table ----

namespace detail {

// After a call on this thread returned: the share answered.
inline void answered() {
    if (last_answer) note_answer(*last_answer);
}

template <class R>
R failed_result() {
    if constexpr (std::is_pointer_v<R>) return nullptr;
    else return R(-1);
}

// The call of `call` through its entry's `member`, or its failure (-1 or null, errno set).
template <Call call, auto member, class... Args>
auto through(Args... args) {
    using Result = decltype((entry(call).function.*member)(args...));
    if (failing(call)) return failed_result<Result>();
    const Result result = (entry(call).function.*member)(args...);
    answered();
    return result;
}

// As through, for a call that lets its descriptor go however it ends: it is made even when it
// fails in-process.
template <Call call, auto member, class... Args>
int made_through(Args... args) {
    const bool fails = failing(call);
    const int error = errno;
    const int rc = (entry(call).function.*member)(args...);
    answered();
    if (!fails) return rc;
    errno = error;
    return -1;
}

}  // namespace detail

inline int open(const char* path, int flags, mode_t mode = 0) {
    return detail::through<Call::Open, &Function::open>(path, flags, mode);
}
inline int close(int fd) { return detail::made_through<Call::Close, &Function::on_fd>(fd); }
inline ssize_t read(int fd, void* buf, size_t size) {
    return detail::through<Call::Read, &Function::read>(fd, buf, size);
}
inline ssize_t pread(int fd, void* buf, size_t size, off_t offset) {
    return detail::through<Call::Pread, &Function::pread>(fd, buf, size, offset);
}
inline ssize_t write(int fd, const void* buf, size_t size) {
    return detail::through<Call::Write, &Function::write>(fd, buf, size);
}
inline ssize_t pwrite(int fd, const void* buf, size_t size, off_t offset) {
    return detail::through<Call::Pwrite, &Function::pwrite>(fd, buf, size, offset);
}
inline int fsync(int fd) { return detail::through<Call::Fsync, &Function::on_fd>(fd); }
inline int fstat(int fd, struct stat* st) {
    return detail::through<Call::Fstat, &Function::fstat>(fd, st);
}
inline int stat(const char* path, struct stat* st) {
    return detail::through<Call::Stat, &Function::stat>(path, st);
}
inline int lstat(const char* path, struct stat* st) {
    return detail::through<Call::Lstat, &Function::stat>(path, st);
}
inline int rename(const char* from, const char* to) {
    return detail::through<Call::Rename, &Function::two_paths>(from, to);
}
inline int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
    return detail::through<Call::Renameat2, &Function::renameat2>(from_dir, from, to_dir, to,
                                                                  flags);
}
inline int unlink(const char* path) {
    return detail::through<Call::Unlink, &Function::on_path>(path);
}
inline int link(const char* from, const char* to) {
    return detail::through<Call::Link, &Function::two_paths>(from, to);
}
inline int mkdir(const char* path, mode_t mode) {
    return detail::through<Call::Mkdir, &Function::mkdir>(path, mode);
}
inline int ftruncate(int fd, off_t length) {
    return detail::through<Call::Ftruncate, &Function::ftruncate>(fd, length);
}
inline int fchmod(int fd, mode_t mode) {
    return detail::through<Call::Fchmod, &Function::fchmod>(fd, mode);
}
// fcntl with an int argument (F_GETFL, F_SETFL, ...).
inline int fcntl(int fd, int command, int arg = 0) {
    return detail::through<Call::Fcntl, &Function::fcntl>(fd, command, arg);
}
// fcntl's byte-range locks (F_OFD_SETLK, ...).
inline int fcntl_lock(int fd, int command, struct flock* lock) {
    return detail::through<Call::FcntlLock, &Function::fcntl_lock>(fd, command, lock);
}
inline DIR* opendir(const char* path) {
    return detail::through<Call::Opendir, &Function::opendir>(path);
}
inline dirent* readdir(DIR* dir) { return detail::through<Call::Readdir, &Function::readdir>(dir); }
inline int closedir(DIR* dir) {
    return detail::made_through<Call::Closedir, &Function::closedir>(dir);
}
inline char* realpath(const char* path, char* resolved) {
    return detail::through<Call::Realpath, &Function::realpath>(path, resolved);
}
inline char* getcwd(char* buf, size_t size) {
    return detail::through<Call::Getcwd, &Function::getcwd>(buf, size);
}
// A chdir also has the working folder read again (working_folder above).
inline int chdir(const char* path) {
    const int rc = detail::through<Call::Chdir, &Function::on_path>(path);
    forget_working_folder();
    return rc;
}
inline int access(const char* path, int mode) {
    return detail::through<Call::Access, &Function::access>(path, mode);
}
inline ssize_t readlink(const char* path, char* buf, size_t size) {
    return detail::through<Call::Readlink, &Function::readlink>(path, buf, size);
}

}  // namespace con::host
