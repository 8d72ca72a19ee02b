// Runs a program under ptrace and cuts one of its calls that strace cannot pick out by their
// arguments: the nth open that may create a file (O_CREAT) on the given folders, or the nth
// close of a descriptor opened for writing there. The program is killed (SIGKILL) before
// the call is made, or the call fails with an error while the program goes on: a failed
// create is not made; a failed close is made and then reports its error, as Linux closes a
// descriptor whatever close answers. The calls are counted over all threads and child
// processes in the order they are made; the loader's opens and every other file's calls are
// not counted.
//
//   call_cutter [--log FILE] [--under PATH]... [--except PATH]... --cut
//               open_create|close_written --nth N (--kill | --error ERRNO) -- PROGRAM [ARGS...]
//
// PATH a folder (every file under it) or a file; the calls on files under an --except PATH
// are not counted. Exits as the program did (by its signal
// when one ended it); the log gets one line for each cut call. 125 when the run could not be
// made.
#include <fcntl.h>
#include <linux/audit.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kBroken = 125;

struct Options {
    std::string log;
    std::vector<std::string> under;
    std::vector<std::string> except;
    std::string cut;
    long nth = 0;
    bool kill = false;
    int error = 0;
    std::vector<char*> program;
};

int error_number(const std::string& name) {
    static const std::map<std::string, int> known = {{"EIO", EIO},
                                                     {"ENOSPC", ENOSPC},
                                                     {"EDQUOT", EDQUOT},
                                                     {"EACCES", EACCES},
                                                     {"EPERM", EPERM},
                                                     {"EROFS", EROFS},
                                                     {"ENOENT", ENOENT},
                                                     {"EEXIST", EEXIST},
                                                     {"EINTR", EINTR},
                                                     {"EMFILE", EMFILE},
                                                     {"ENFILE", ENFILE},
                                                     {"ESTALE", ESTALE},
                                                     {"ETIMEDOUT", ETIMEDOUT}};
    const auto it = known.find(name);
    return it == known.end() ? 0 : it->second;
}

bool parse(int argc, char** argv, Options& o) {
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") break;
        if (i + 1 >= argc && a != "--kill") return false;
        if (a == "--log") o.log = argv[++i];
        else if (a == "--under") o.under.push_back(argv[++i]);
        else if (a == "--except") o.except.push_back(argv[++i]);
        else if (a == "--cut") o.cut = argv[++i];
        else if (a == "--nth") o.nth = std::atol(argv[++i]);
        else if (a == "--kill") o.kill = true;
        else if (a == "--error") o.error = error_number(argv[++i]);
        else return false;
    }
    for (++i; i < argc; ++i) o.program.push_back(argv[i]);
    o.program.push_back(nullptr);
    return o.program.size() > 1 && o.nth > 0 && (o.kill != (o.error != 0)) &&
           (o.cut == "open_create" || o.cut == "close_written");
}

// The path a folder or file has with every link resolved, as far as it exists.
std::string resolved(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::path(path), ec);
    return ec ? fs::path(path).lexically_normal().string() : p.string();
}

std::string link_target(const std::string& proc_link) {
    char buf[4096];
    const ssize_t n = readlink(proc_link.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return "";
    return std::string(buf, size_t(n));
}

// The string at `address` in the tracee `tid` (at most 4 KiB).
std::string tracee_string(pid_t tid, unsigned long long address) {
    std::string out;
    char chunk[256];
    while (out.size() < 4096) {
        iovec local{chunk, sizeof chunk};
        // Reads up to the end of the page only, so that a string near an unmapped page reads.
        const unsigned long long page_left = 4096 - (address % 4096);
        iovec remote{reinterpret_cast<void*>(address),
                     size_t(page_left < sizeof chunk ? page_left : sizeof chunk)};
        local.iov_len = remote.iov_len;
        const ssize_t got = process_vm_readv(tid, &local, 1, &remote, 1, 0);
        if (got <= 0) break;
        const void* nul = std::memchr(chunk, '\0', size_t(got));
        if (nul != nullptr) {
            out.append(chunk, size_t(static_cast<const char*>(nul) - chunk));
            return out;
        }
        out.append(chunk, size_t(got));
        address += static_cast<unsigned long long>(got);
    }
    return out;
}

pid_t thread_group_of(pid_t tid) {
    FILE* f = std::fopen(("/proc/" + std::to_string(tid) + "/status").c_str(), "r");
    if (f == nullptr) return tid;
    char line[256];
    pid_t tgid = tid;
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, "Tgid:", 5) == 0) tgid = pid_t(std::atol(line + 5));
    std::fclose(f);
    return tgid;
}

class Cutter {
public:
    explicit Cutter(Options o) : o_(std::move(o)) {
        for (const std::string& u : o_.under) under_.push_back(resolved(u));
        for (const std::string& e : o_.except) except_.push_back(resolved(e));
    }

    int run() {
        const pid_t child = fork();
        if (child < 0) return kBroken;
        if (child == 0) {
            // LeakSanitizer cannot work under ptrace: off, whatever else the options say (a
            // later option wins).
            const char* given = getenv("ASAN_OPTIONS");
            const std::string options =
                given && *given ? std::string(given) + ":detect_leaks=0" : "detect_leaks=0";
            setenv("ASAN_OPTIONS", options.c_str(), 1);
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            raise(SIGSTOP);
            execvp(o_.program[0], o_.program.data());
            _exit(127);
        }
        main_ = child;
        int st = 0;
        if (waitpid(child, &st, 0) != child || !WIFSTOPPED(st)) return kBroken;
        const long opts = PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_TRACEFORK |
                          PTRACE_O_TRACEVFORK | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL;
        if (ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(opts)) != 0)
            return kBroken;
        known_.insert(child);
        resume(child, 0);
        int end = kBroken;
        bool signalled = false;
        for (;;) {
            const pid_t tid = waitpid(-1, &st, __WALL);
            if (tid < 0) break;
            if (WIFEXITED(st) || WIFSIGNALED(st)) {
                if (tid == main_) {
                    signalled = WIFSIGNALED(st);
                    end = signalled ? WTERMSIG(st) : WEXITSTATUS(st);
                }
                known_.erase(tid);
                failing_.erase(tid);
                continue;
            }
            if (!WIFSTOPPED(st)) continue;
            const int sig = WSTOPSIG(st);
            if (known_.insert(tid).second && sig == SIGSTOP) {
                resume(tid, 0);  // a new thread's or child's first stop
            } else if (sig == (SIGTRAP | 0x80)) {
                on_syscall(tid);
            } else if (sig == SIGTRAP && (st >> 16) != 0) {
                // A clone, fork or exec of a tracee: an exec closes what it had open.
                if ((st >> 16) == PTRACE_EVENT_EXEC) written_.erase(group_of(tid));
                resume(tid, 0);
            } else {
                siginfo_t info;
                const bool delivered = ptrace(PTRACE_GETSIGINFO, tid, nullptr, &info) == 0;
                resume(tid, delivered ? sig : 0);
            }
        }
        write_log();
        if (signalled) {
            signal(end, SIG_DFL);
            kill(getpid(), end);
            return 128 + end;
        }
        return end;
    }

private:
    static void resume(pid_t tid, int sig) {
        ptrace(PTRACE_SYSCALL, tid, nullptr, reinterpret_cast<void*>(long(sig)));
    }

    static bool inside(const std::string& path, const std::vector<std::string>& places) {
        for (const std::string& u : places)
            if (path == u || (path.size() > u.size() && path.compare(0, u.size(), u) == 0 &&
                              (u.back() == '/' || path[u.size()] == '/')))
                return true;
        return false;
    }
    bool counted(const std::string& path) const {
        return inside(path, under_) && !inside(path, except_);
    }

    // The absolute path of `path` as the tracee `tid` names it relative to `dirfd`.
    static std::string absolute(pid_t tid, long long dirfd, const std::string& path) {
        if (!path.empty() && path[0] == '/') return resolved(path);
        const std::string proc = "/proc/" + std::to_string(tid);
        const std::string base = int(dirfd) == AT_FDCWD
                                     ? link_target(proc + "/cwd")
                                     : link_target(proc + "/fd/" + std::to_string(int(dirfd)));
        if (base.empty()) return "";
        return resolved(base + "/" + path);
    }

    void on_syscall(pid_t tid) {
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, tid, reinterpret_cast<void*>(sizeof info), &info) <=
                0 ||
            info.arch != AUDIT_ARCH_X86_64) {
            resume(tid, 0);
            return;
        }
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) on_entry(tid, info.entry.nr, info.entry.args);
        else if (info.op == PTRACE_SYSCALL_INFO_EXIT) on_exit(tid, info.exit.rval);
        if (group_of(tid) != killed_) resume(tid, 0);
    }

    void on_entry(pid_t tid, uint64_t nr, const uint64_t* args) {
        opening_.erase(tid);
        long long dirfd = AT_FDCWD;
        uint64_t path_arg = 0, flags = 0;
        bool open = true;
        switch (nr) {
            case SYS_open: path_arg = args[0], flags = args[1]; break;
            case SYS_creat: path_arg = args[0], flags = O_CREAT | O_WRONLY | O_TRUNC; break;
            case SYS_openat: dirfd = (long long)args[0], path_arg = args[1], flags = args[2]; break;
            default: open = false;
        }
        const pid_t tgid = group_of(tid);
        if (open) {
            const std::string path = absolute(tid, dirfd, tracee_string(tid, path_arg));
            // Every open is followed to its descriptor, which then is no longer a written one.
            opening_[tid] = "";
            if (path.empty() || !counted(path)) return;
            if ((flags & O_ACCMODE) != O_RDONLY) opening_[tid] = path;
            if ((flags & O_CREAT) != 0 && o_.cut == "open_create") cut_if_nth(tid, tgid, path);
            return;
        }
        if (nr != SYS_close) return;
        auto& fds = written_[tgid];
        const auto it = fds.find(int(args[0]));
        if (it == fds.end()) return;
        const std::string path = it->second;
        fds.erase(it);
        if (o_.cut == "close_written") cut_if_nth(tid, tgid, path);
    }

    void on_exit(pid_t tid, int64_t rval) {
        const auto opened = opening_.find(tid);
        if (opened != opening_.end()) {
            auto& fds = written_[group_of(tid)];
            if (rval >= 0 && !opened->second.empty()) fds[int(rval)] = opened->second;
            else if (rval >= 0) fds.erase(int(rval));
            opening_.erase(opened);
        }
        const auto failing = failing_.find(tid);
        if (failing == failing_.end()) return;
        user_regs_struct regs;
        if (ptrace(PTRACE_GETREGS, tid, nullptr, &regs) == 0) {
            regs.rax = static_cast<unsigned long long>(-static_cast<long long>(failing->second));
            ptrace(PTRACE_SETREGS, tid, nullptr, &regs);
        }
        failing_.erase(failing);
    }

    void cut_if_nth(pid_t tid, pid_t tgid, const std::string& path) {
        if (++seen_ != o_.nth) return;
        if (o_.kill) {
            cuts_.push_back("killed before " + o_.cut + " " + path);
            // The stopped thread is not let go: the call is never made.
            kill(tgid, SIGKILL);
            killed_ = tgid;
            return;
        }
        cuts_.push_back("failed " + o_.cut + " " + path + " " + std::strerror(o_.error));
        opening_.erase(tid);
        failing_[tid] = o_.error;
        // A create that fails is not made: the call is skipped. A close is made.
        if (o_.cut != "open_create") return;
        user_regs_struct regs;
        if (ptrace(PTRACE_GETREGS, tid, nullptr, &regs) == 0) {
            regs.orig_rax = static_cast<unsigned long long>(-1);
            ptrace(PTRACE_SETREGS, tid, nullptr, &regs);
        }
    }

    pid_t group_of(pid_t tid) {
        const auto it = groups_.find(tid);
        if (it != groups_.end()) return it->second;
        return groups_[tid] = thread_group_of(tid);
    }

    void write_log() const {
        if (o_.log.empty()) return;
        FILE* f = std::fopen(o_.log.c_str(), "w");
        if (f == nullptr) return;
        for (const std::string& line : cuts_) std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }

    Options o_;
    std::vector<std::string> under_, except_;
    pid_t main_ = -1;
    long seen_ = 0;
    pid_t killed_ = -1;  // the process killed before its call
    std::set<pid_t> known_;
    std::map<pid_t, pid_t> groups_;
    std::map<pid_t, std::string> opening_;  // an open for writing under way, by thread
    std::map<pid_t, std::map<int, std::string>> written_;  // descriptors open for writing
    std::map<pid_t, int> failing_;  // the error a thread's call in progress returns
    std::vector<std::string> cuts_;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: call_cutter [--log FILE] [--under PATH]... [--except PATH]... --cut "
                     "open_create|close_written --nth N (--kill | --error ERRNO) -- PROGRAM "
                     "[ARGS...]\n");
        return kBroken;
    }
#if !defined(__x86_64__)
    std::fprintf(stderr, "call_cutter: only x86-64 calls are known\n");
    return kBroken;
#else
    return Cutter(std::move(o)).run();
#endif
}
