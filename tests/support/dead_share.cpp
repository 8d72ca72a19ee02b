/*
 * Starts the dead_share_fs helper, a FUSE file system serving the folder `backing` at a fresh
 * temporary mount point, and steers it through one end of a Unix socket pair that the child holds
 * as both stdin and stdout. Each command is one byte plus optional text. The helper answers 'm'
 * once mounted and 'k' when it takes a command. Every steering method does nothing unless the
 * mount succeeded, and adds a non-fatal test failure when the answer is not 'k'. A failed setup
 * leaves mounted() false and records why for dead_share_skip_reason(). The destructor unblocks,
 * closes the control, reaps or kills the helper, detaches any leftover mount and removes the
 * folder.
 */
#include "support/dead_share.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "support/installed.h"
#include "support/process.h"

// Passed to posix_spawn and posix_spawnp so both children inherit the test's environment.
extern char** environ;

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// The mount answer, each command's answer and each reaping wait may take this long, so a hung
// helper costs up to 10 seconds per wait.
constexpr int kAnswerMs = 10000;  // how long the file system may take to mount or to answer

std::mutex reason_mu;
// Shared by every DeadShare, so the last failed setup's reason wins; this default stays when no
// setup has failed.
std::string last_reason = "FUSE cannot mount here";

void note_reason(const std::string& reason) {
    std::lock_guard lock(reason_mu);
    last_reason = reason;
}

// The next byte the file system writes, or 0 when it wrote none within kAnswerMs.
char next_answer(int fd) {
    // A time-out (rc 0) and a poll error both give 0, so 0 means "no answer" to every caller.
    pollfd p{fd, POLLIN, 0};
    int rc;
    while ((rc = poll(&p, 1, kAnswerMs)) < 0 && errno == EINTR) {
    }
    if (rc <= 0) return 0;
    char c = 0;
    ssize_t n;
    // A read of 0 bytes means the helper closed its end, which also gives 0.
    while ((n = read(fd, &c, 1)) < 0 && errno == EINTR) {
    }
    return n == 1 ? c : 0;
}

// Whether `path` is the root of a mount other than its parent's.
bool is_mount_point(const std::string& path) {
    struct stat here, parent;
    // Any other lstat error counts as no mount point.
    if (lstat(path.c_str(), &here) != 0) return errno == ENOTCONN;  // a dead FUSE mount
    if (lstat(fs::path(path).parent_path().c_str(), &parent) != 0) return false;
    // The root of a mount lies on a different device than its parent folder.
    return here.st_dev != parent.st_dev;
}

// Detaches the mount at `path` (the system call where permitted, else fusermount3).
void detach(const std::string& path) {
    // umount2 needs privilege; if it fails but the path is no longer a mount point, nothing is
    // left to do. fusermount3 -z detaches lazily and -q keeps it quiet; a failed spawn is ignored.
    if (umount2(path.c_str(), MNT_DETACH) == 0 || !is_mount_point(path)) return;
    std::vector<std::string> words{"fusermount3", "-u", "-z", "-q", path};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "fusermount3", nullptr, nullptr, argv.data(), environ) != 0) return;
    int status = 0;
    waitpid(pid, &status, 0);
}

// Waits at most `ms` for `pid` to end; true when it was reaped.
bool reaped_within(pid_t pid, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        // ECHILD means there is no such child to wait for, which is treated as already ended. The
        // loop polls every 5 ms.
        if (done == pid || (done < 0 && errno == ECHILD)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

namespace {

// The word becomes the helper's fourth argument; Kept leaves the switch and falls through to
// "kept".
const char* DurabilityWord(Durability d) {
    switch (d) {
        case Durability::Strict: return "strict";
        case Durability::Mild: return "mild";
        case Durability::Kept: break;
    }
    return "kept";
}

}  // namespace

DeadShare::DeadShare(const std::string& backing, Durability durability, const SlowClose& slow_close,
                     LinkNames names) {
    const std::string program = (fs::path(built_programs_folder()) / "dead_share_fs").string();
    // Without the helper the share stays unmounted so tests can skip; only a CI run also fails the
    // test.
    if (!fs::exists(program)) {
        const std::string what =
            "dead_share_fs was not built: libfuse3 (packages fuse3 and libfuse3-dev)";
        note_reason(what + " is missing");
        if (ci_run()) ADD_FAILURE() << what << " is missing; scripts/setup installs it";
        return;
    }
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        note_reason(std::string("FUSE cannot mount here: /dev/fuse: ") + std::strerror(errno));
        return;
    }
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp fills in the X's.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dead_share.XXXXXX";
    if (!mkdtemp(pattern.data())) {
        note_reason(std::string("no temporary folder for the mount: ") + std::strerror(errno));
        return;
    }
    // Set only once the folder exists, so the destructor removes only a folder this object
    // created.
    path_ = pattern;

    // One socket both ways: a write to a file system that is gone fails instead of raising
    // SIGPIPE in the test.
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        note_reason(std::string("no control socket: ") + std::strerror(errno));
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    std::vector<std::string> words{program, backing, path_, DurabilityWord(durability)};
    // For example, name "LOG" and 1.5 seconds give "slow-close=LOG:1500"; the milliseconds are
    // truncated, not rounded.
    if (slow_close.seconds > 0)
        words.push_back("slow-close=" + slow_close.name + ":" +
                        std::to_string(static_cast<int>(slow_close.seconds * 1000)));
    if (names == LinkNames::Apart) words.push_back("names-apart");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent keeps only its own end, so the helper's exit shows as end of file to next_answer.
    // control_ is set even when the spawn failed, so the destructor still closes it.
    close(ends[1]);
    control_ = ends[0];
    if (spawned != 0) {
        note_reason(std::string("dead_share_fs did not start: ") + std::strerror(spawned));
        return;
    }
    pid_ = pid;
    // Any byte other than 'm', or silence, means no mount; the helper is still reaped or killed by
    // the destructor.
    mounted_ = next_answer(control_) == 'm';
    if (!mounted_)
        note_reason("FUSE cannot mount here: dead_share_fs did not mount " + path_ +
                    " (see its message above)");
}

DeadShare::~DeadShare() {
    // Unblocks before the control is closed.
    if (mounted_) command('u');
    end_file_system();
    if (!path_.empty()) {
        if (is_mount_point(path_)) detach(path_);
        rmdir(path_.c_str());
    }
}

void DeadShare::end_file_system() {
    // The end of its control: it unblocks and unmounts.
    if (control_ >= 0) close(control_);
    control_ = -1;
    // Waits for the helper to end; if it has not ended within kAnswerMs, the mount is detached,
    // the helper is killed, and it is waited on once more.
    if (pid_ > 0 && !reaped_within(pid_, kAnswerMs)) {
        if (!path_.empty()) detach(path_);
        kill(pid_, SIGKILL);
        reaped_within(pid_, kAnswerMs);
    }
    // Makes a repeated call a no-op.
    pid_ = -1;
}

bool DeadShare::mounted() const { return mounted_; }

const std::string& DeadShare::path() const { return path_; }

bool DeadShare::command(char c, const std::string& text) {
    if (control_ < 0) return false;
    // For example, command('D', "/LOG\n") sends "D/LOG\n".
    const std::string bytes = c + text;
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a send to a dead helper into an error instead of SIGPIPE; partial
        // sends are retried until every byte is out.
        const ssize_t n = send(control_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return next_answer(control_) == 'k';
}

void DeadShare::block() {
    // Names below are sent with a leading "/" relative to the mount root, and each text argument
    // ends with a newline.
    if (mounted_ && !command('b')) ADD_FAILURE() << "the dead share did not block";
}

void DeadShare::block_all_but_names() {
    if (mounted_ && !command('n')) ADD_FAILURE() << "the dead share did not block";
}

void DeadShare::block_all_but_names_after_next_delete() {
    if (mounted_ && !command('d')) ADD_FAILURE() << "the dead share did not take the block";
}

void DeadShare::block_all_but_names_after_delete_of(const std::string& name) {
    if (mounted_ && !command('D', "/" + name + "\n"))
        ADD_FAILURE() << "the dead share did not take its trigger";
}

void DeadShare::block_all_but_names_after_rename_onto(const std::string& name) {
    if (mounted_ && !command('R', "/" + name + "\n"))
        ADD_FAILURE() << "the dead share did not take its trigger";
}

void DeadShare::block_all_but_names_after_rename_from(const std::string& name) {
    if (mounted_ && !command('A', "/" + name + "\n"))
        ADD_FAILURE() << "the dead share did not take its trigger";
}

void DeadShare::unblock() {
    if (mounted_ && !command('u')) ADD_FAILURE() << "the dead share did not unblock";
}

void DeadShare::block_at_request(const std::string& kinds, const std::string& name, int n) {
    // The text is kinds, n and the path, separated by blanks.
    if (mounted_ && !command('T', kinds + " " + std::to_string(n) + " /" + name + "\n"))
        ADD_FAILURE() << "the dead share did not take its trip";
}

void DeadShare::cut_power_at_request(int n, const std::string& log, const std::string& start) {
    if (mounted_ && !command('P', std::to_string(n) + " " + log + " /" + start + "\n"))
        ADD_FAILURE() << "the dead share did not take its cut";
}

void DeadShare::hold_requests(const std::string& kinds, const std::string& name, double seconds) {
    hold('H', kinds, name, seconds);
}

void DeadShare::hold_request(const std::string& kinds, const std::string& name, double seconds) {
    hold('O', kinds, name, seconds);
}

void DeadShare::hold(char command_byte, const std::string& kinds, const std::string& name,
                     double seconds) {
    // Rounds to the nearest millisecond: 0.0025 s gives 3 ms, 1.2 s gives 1200.
    const int ms = static_cast<int>(seconds * 1000 + 0.5);
    if (mounted_ && !command(command_byte, kinds + " " + std::to_string(ms) + " /" + name + "\n"))
        ADD_FAILURE() << "the dead share did not take its hold";
}

void DeadShare::block_at_next_read(const std::string& name) {
    if (mounted_ && !command('r', "/" + name + "\n"))
        ADD_FAILURE() << "the dead share did not take its trigger";
}

void DeadShare::block_at_next_close_after_read(const std::string& name) {
    if (mounted_ && !command('f', "/" + name + "\n"))
        ADD_FAILURE() << "the dead share did not take its trigger";
}

void DeadShare::set_delay(double seconds) {
    const int ms = static_cast<int>(seconds * 1000 + 0.5);
    if (mounted_ && !command('w', std::to_string(ms) + "\n"))
        ADD_FAILURE() << "the dead share did not take its delay";
}

void DeadShare::fail_waits_after(double seconds) {
    const int ms = static_cast<int>(seconds * 1000 + 0.5);
    if (mounted_ && !command('s', std::to_string(ms) + "\n"))
        ADD_FAILURE() << "the dead share did not take its time-out";
}

void DeadShare::log_requests(const std::string& log) {
    if (mounted_ && !command('l', log + "\n")) ADD_FAILURE() << "the dead share did not log";
}

void DeadShare::power_cut() {
    if (mounted_ && !command('c')) ADD_FAILURE() << "the dead share did not cut the power";
}

// Locked because reasons may be written from any thread that builds a DeadShare.
std::string dead_share_skip_reason() {
    std::lock_guard lock(reason_mu);
    return last_reason;
}

}  // namespace testing_support
