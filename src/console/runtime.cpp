#include "console/runtime.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include "console/bounded/layer.h"
#include "console/files.h"
#include "console/headless/headless.h"
#include "console/keyboard.h"
#include "console/state_registry.h"

namespace con {

namespace {

// Set before main() by the window's entry object, when it is linked in; constant
// initialised, so no static initialisation order applies.
WindowRunner linked_window = nullptr;

struct Runtime {
    std::vector<std::string> args;
    std::string folder;
    std::string name;
    std::vector<std::function<void()>> hooks;
};

Runtime& rt() {
    static Runtime r;
    return r;
}

std::string self_exe() {
    char buf[4096];
    ssize_t n = host::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, static_cast<size_t>(n));
}

void split_path(const std::string& path, std::string& folder, std::string& name) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

void ensure_program_path() {
    if (!rt().folder.empty()) return;
    split_path(self_exe(), rt().folder, rt().name);
}

std::string join_path(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

bool is_executable_file(const std::string& path) {
    struct stat st {};
    return host::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           host::access(path.c_str(), X_OK) == 0;
}

bool ends_with_ci(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() > n && strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

// The stop signals: SIGTERM, SIGHUP, SIGINT.
sigset_t stop_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&set, signal);
    return set;
}

// Names of files and folders given in the environment are relative to the folder the
// program was started from, not to the program's own folder it moves to.
// CONSOLE_FONTS is a list of folders; each is anchored. Anchored once, the names stay right
// in a program started from this one (which keeps our folder).
void anchor_environment_paths() {
    char cwd[4096];
    if (!host::getcwd(cwd, sizeof cwd)) return;
    for (const char* var :
         {"CONSOLE_KEYS", "CONSOLE_SCREEN", "CONSOLE_IMAGES", "CONSOLE_WINDOW_STATS"}) {
        std::string v = environ_string(var);
        if (!v.empty() && v[0] != '/') setenv(var, join_path(cwd, v).c_str(), 1);
    }
    const std::string fonts = environ_string("CONSOLE_FONTS");
    if (!fonts.empty()) setenv("CONSOLE_FONTS", anchored_folder_list(cwd, fonts).c_str(), 1);
}

// SIGTERM, SIGHUP and SIGINT ask the program to stop: the handler only writes a byte into a
// pipe, and a thread of its own passes the request on to the key queue, so the program
// ends at its next key wait or pause outside a pass, through its exit hooks. A second one
// ends the process by the signal itself, without its exit hooks: the program thread may be
// stuck in a call that never returns (a share that stopped answering). On a hard-mounted
// share the kernel's close of the files there still waits for the share, so the process ends
// once the share answers; a soft mount ends it sooner. Only that thread takes the three
// signals (every other thread blocks them), so that a thread stuck in such a call never
// holds one undelivered.
int stop_pipe[2] = {-1, -1};
std::atomic<int> stop_signals{0};
std::atomic<int> first_stop_signal{0};  // the one the watcher passed on, if any

// The pipe's bytes: a stop came; the watcher is to block the signals (an exec is next).
constexpr char kStopByte = 1;
constexpr char kQuietByte = 2;

struct WatcherQuiet {
    std::mutex mu;
    std::condition_variable cv;
    bool quiet = false;
};

WatcherQuiet& watcher_quiet() {
    static WatcherQuiet* q = new WatcherQuiet;  // the watcher may outlive the statics
    return *q;
}

extern "C" void on_stop_signal(int signal) {
    if (stop_signals.fetch_add(1) >= 1) {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
        raise(signal);  // delivered when the handler returns: the signal's own end
        return;
    }
    first_stop_signal.store(signal);
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = host::write(stop_pipe[1], &kStopByte, 1);
    errno = saved;
}

void install_stop_handler() {
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

void watch_stop_signals() {
    if (stop_pipe[0] >= 0) return;  // once a process: a restart in-process keeps it
    if (pipe2(stop_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // The reading end blocks; the handler's end never does (a full pipe has said it all).
    host::fcntl(stop_pipe[0], F_SETFL, 0);
    // Blocked here before any other thread starts, so every later thread inherits the mask.
    // A program started by one of ours has them blocked already, and may have one pending
    // that came while it started: the handler is in place before the watcher takes it.
    const sigset_t stops = stop_signal_set();
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    install_stop_handler();
    std::thread([stops] {
        pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
        char byte = 0;
        for (;;) {
            const ssize_t n = host::read(stop_pipe[0], &byte, 1);
            if (n == 1 && byte == kStopByte) keyboard().request_stop();
            if (n == 1 && byte == kQuietByte) {
                pthread_sigmask(SIG_BLOCK, &stops, nullptr);
                WatcherQuiet& q = watcher_quiet();
                std::lock_guard lock(q.mu);
                q.quiet = true;
                q.cv.notify_all();
            }
            if (n == 0 || (n < 0 && errno != EINTR)) return;
        }
    }).detach();
}

// Has the watcher block the stop signals too and waits (briefly) until it has: from then on
// a stop signal stays pending for the whole process.
void quiet_the_watcher() {
    if (stop_pipe[1] < 0) return;
    if (host::write(stop_pipe[1], &kQuietByte, 1) != 1) return;
    WatcherQuiet& q = watcher_quiet();
    std::unique_lock lock(q.mu);
    q.cv.wait_for(lock, std::chrono::seconds(1), [&] { return q.quiet; });
}

// Before the exec: a stop signal that comes from now on, or that the watcher took already
// and the exec would lose with this process's key queue, is left pending for the next
// program. One of ours (a restart) starts with the three blocked and takes it at its start.
// Another program gets them unblocked, as a program expects them, with the default action:
// one that comes before the exec ends this process by the signal, as it would have ended
// the next program (the exit hooks have run).
void hand_stop_signals_on(bool next_is_ours) {
    const sigset_t stops = stop_signal_set();
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    quiet_the_watcher();
    if (!next_is_ours) {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
    }
    if (const int taken = first_stop_signal.load()) kill(getpid(), taken);
    if (!next_is_ours) pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
}

// Replaces this process by the next program; returns only when that failed.
int exec_next(const ProgramExit& how) {
    std::string path = how.restart ? join_path(program_folder(), program_name()) : how.exec_program;
    std::vector<std::string> words;
    words.push_back(path);
    words.insert(words.end(), how.exec_args.begin(), how.exec_args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    hand_stop_signals_on(how.restart);
    execv(path.c_str(), argv.data());
    std::fprintf(stderr, "%s: cannot start %s: %s\n", program_name().c_str(), path.c_str(),
                 std::strerror(errno));
    return exit_status::Failure;
}

bool wants_headless() {
    std::string console = environ_string("CONSOLE");
    return strcasecmp(console.c_str(), "headless") == 0 || !environ_string("CONSOLE_KEYS").empty();
}

}  // namespace

// ---- program start -----------------------------------------------------------------------

int console_main(int argc, char** argv, const std::string& title, ProgramBody body,
                 WindowRunner window) {
    std::string exe = self_exe();
    if (exe.empty() && argc > 0) exe = argv[0];
    split_path(exe, rt().folder, rt().name);
    anchor_environment_paths();
    // Every bare file name (settings, work files) lives beside the program.
    if (host::chdir(rt().folder.c_str()) != 0)
        std::fprintf(stderr, "%s: cannot enter %s: %s\n", rt().name.c_str(), rt().folder.c_str(),
                     std::strerror(errno));
    set_program_args(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    errors_reset();
    // A printer or pipe whose reader went away fails the write (EPIPE) instead of ending us.
    std::signal(SIGPIPE, SIG_IGN);
    watch_stop_signals();

    if (!window) window = window_runner();
    ProgramExit how;
    int status = 0;
    if (wants_headless()) {
        status = headless::run_headless(body, &how);
    } else if (window && !environ_string("DISPLAY").empty()) {
        bool ran = false;
        int inner = 0;
        int rc = window(title, [&] {
            ran = true;
            inner = run_program(body, &how);
        });
        status = ran ? inner : rc;
    } else {
        std::fprintf(stderr,
                     window ? "%s: no display to open the window on (DISPLAY is not set); "
                              "CONSOLE=headless runs without a window\n"
                            : "%s: built without a window; CONSOLE=headless runs without one\n",
                     title.c_str());
        return exit_status::Failure;
    }
    if (how.restart || !how.exec_program.empty()) return exec_next(how);
    return status;
}

void set_window_runner(WindowRunner runner) { linked_window = runner; }

WindowRunner window_runner() { return linked_window; }

int run_program(const ProgramBody& body, ProgramExit* how) {
    ProgramExit exit;
    int status = exit_status::Normal;
    try {
        body();
    } catch (const ProgramExit& e) {
        exit = e;
        status = e.status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: unexpected fault: %s\n", program_name().c_str(), e.what());
        status = exit_status::Failure;
    } catch (...) {
        std::fprintf(stderr, "%s: unexpected fault\n", program_name().c_str());
        status = exit_status::Failure;
    }
    run_exit_hooks();
    if (how) *how = exit;
    return status;
}

// ---- arguments and names -----------------------------------------------------------------

const std::vector<std::string>& program_args() { return rt().args; }

std::string command_line() {
    std::string line;
    for (const auto& a : rt().args) {
        if (!line.empty()) line += ' ';
        line += a;
    }
    return line;
}

void set_program_args(std::vector<std::string> args) { rt().args = std::move(args); }

std::string program_folder() {
    ensure_program_path();
    return rt().folder;
}

std::string program_name() {
    ensure_program_path();
    return rt().name;
}

void set_program_path(const std::string& folder, const std::string& name) {
    rt().folder = folder;
    rt().name = name;
}

// ---- exit hooks --------------------------------------------------------------------------

void on_program_exit(std::function<void()> hook) {
    if (hook) rt().hooks.push_back(std::move(hook));
}

void run_exit_hooks() {
    // On the way out nothing asks the user: failures of the clean-up pass silently.
    int ignored = 0;
    arm_silent(&ignored);
    std::vector<std::function<void()>> hooks;
    hooks.swap(rt().hooks);
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
            // A hook that fails must not keep the others from running.
        }
    }
    try {
        file_close_all();
        // The files this station still owes to delete, once more, waited for even on a share
        // known dead (nobody is left to make them later).
        settle_owed_deletes(DeleteWait::EvenWhenDead);
    } catch (...) {
    }
    disarm_handler();
}

void clear_exit_hooks() { rt().hooks.clear(); }

// ---- starting programs -------------------------------------------------------------------

std::string find_program(const std::string& name) {
    if (name.empty() || name.find_first_of("/\\:") != std::string::npos) return {};
    std::vector<std::string> wanted{name};
    if (ends_with_ci(name, ".EXE") || ends_with_ci(name, ".COM"))
        wanted.push_back(name.substr(0, name.size() - 4));

    const std::string folder = program_folder();
    std::vector<std::string> entries;
    if (DIR* d = host::opendir(folder.c_str())) {
        while (dirent* e = host::readdir(d)) entries.emplace_back(e->d_name);
        host::closedir(d);
    }
    std::sort(entries.begin(), entries.end());
    // The name as given wins over another spelling of it.
    for (const auto& w : wanted) {
        if (std::find(entries.begin(), entries.end(), w) != entries.end() &&
            is_executable_file(join_path(folder, w)))
            return join_path(folder, w);
    }
    for (const auto& w : wanted) {
        for (const auto& e : entries) {
            if (strcasecmp(e.c_str(), w.c_str()) == 0 && is_executable_file(join_path(folder, e)))
                return join_path(folder, e);
        }
    }
    return {};
}

bool program_exec(const std::string& name, const std::vector<std::string>& args) {
    std::string path = find_program(name);
    if (path.empty()) {
        raise_error(err::FileNotFound, "RUN " + name);
        return false;
    }
    ProgramExit e;
    e.exec_program = path;
    e.exec_args = args;
    throw e;
}

void program_restart(const std::vector<std::string>* args) {
    ProgramExit e;
    e.restart = true;
    e.exec_args = args ? *args : program_args();
    throw e;
}

std::string environ_string(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? v : "";
}

std::string anchored_folder_list(const std::string& from, const std::string& list) {
    std::string out;
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string folder = list.substr(start, end - start);
        if (start > 0) out += ':';
        if (!folder.empty()) out += folder[0] == '/' ? folder : join_path(from, folder);
        start = end + 1;
    }
    return out;
}

namespace {
// Program state: no exit hooks registered (forgotten, not run).
[[maybe_unused]] const bool kProgramStateRegistered =
    register_state(StateGroup::Program, [] { clear_exit_hooks(); });
// Platform state: no arguments; the program's folder and name read again from the system.
[[maybe_unused]] const bool kPlatformStateRegistered = register_state(StateGroup::Platform, [] {
    rt().args.clear();
    rt().folder.clear();
    rt().name.clear();
});
}  // namespace

}  // namespace con
