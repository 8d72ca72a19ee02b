#include "support/process.h"

#include <fcntl.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;

std::string built_programs_folder() {
    if (const char* bin = std::getenv("TEST_BIN_DIR"); bin != nullptr && *bin != '\0') return bin;
    return fs::read_symlink("/proc/self/exe").parent_path().string();
}

std::string install_program(const std::string& name, const std::string& folder) {
    const fs::path built = fs::path(built_programs_folder()) / name;
    if (!fs::exists(built)) return "";
    const fs::path copy = fs::path(folder) / name;
    fs::copy_file(built, copy, fs::copy_options::overwrite_existing);
    return copy.string();
}

Process::Process(const std::string& program, const std::vector<std::string>& args,
                 const std::string& folder, const std::vector<std::string>& env,
                 const std::string& output) {
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        if (var.rfind("CONSOLE", 0) == 0) continue;  // the test's own settings only
        vars.push_back(var);
    }
    vars.insert(vars.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);

    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (!output.empty())
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    // A process group of its own, so that a kill takes what it started too (the program
    // that strace traces goes on when strace alone is killed).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0)
        pid_ = pid;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

Process::~Process() { kill(); }

bool Process::wait(double seconds, int& status) {
    if (ended_) {
        status = *ended_;
        ended_.reset();
        return true;
    }
    if (pid_ <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int raw = 0;
        const pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            end_signal_ = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
            return true;
        }
        if (done < 0 || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool Process::running() {
    if (ended_) return false;
    int status = -1;
    if (!wait(0, status)) return pid_ > 0;
    ended_ = status;
    return false;
}

int Process::end_status(double seconds) {
    int status = -1;
    if (!wait(seconds, status)) {
        kill();
        return -1;
    }
    return status;
}

void Process::kill() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);  // its process group: the process and what it started
    // A process killed in a call on a share that does not answer ends only once the share
    // does (the close of its files at its end waits for it): the test goes on after 30 s
    // rather than waiting on it for good.
    int status = 0;
    wait(30, status);
    pid_ = -1;
}

int run_process(const std::string& program, const std::vector<std::string>& args,
                const std::string& folder, const std::vector<std::string>& env, double seconds) {
    Process p(program, args, folder, env);
    int status = -1;
    if (!p.started() || !p.wait(seconds, status)) return -1;
    return status;
}

pid_t traced_child(pid_t strace) {
    // Before it starts the program, strace forks short-lived children of its own to try
    // what the system lets it trace; the program is the child that runs another program.
    const auto exe = [](pid_t pid) {
        std::error_code ec;
        return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    };
    const fs::path own = exe(strace);
    std::ifstream children("/proc/" + std::to_string(strace) + "/task/" + std::to_string(strace) +
                           "/children");
    for (pid_t child = -1; children >> child;) {
        const fs::path runs = exe(child);
        if (!runs.empty() && runs != own) return child;
    }
    return -1;
}

}  // namespace testing_support
