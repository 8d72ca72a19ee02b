/*
 * Starts built programs as child processes and collects their exit codes. StartProgram gives the
 * child the test's own environment minus every CONSOLE variable, followed by the caller's extra
 * entries, and returns the child's pid or -1. WaitProgram blocks on that pid. RunProgram chains
 * the two, so a failed start flows through as -1 without waiting.
 */
#include "support/program_run.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace testing_support {

std::string BuiltProgramsFolder() {
    // A set, non-empty TEST_BIN_DIR wins; otherwise the folder of the running test binary, read
    // from the /proc/self/exe link, which read_symlink throws on if it cannot read it.
    if (const char* bin = std::getenv("TEST_BIN_DIR"); bin != nullptr && *bin != '\0') return bin;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

int StartProgram(const std::string& program, const std::vector<std::string>& env) {
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        // rfind with position 0 is a prefix test: any inherited variable whose name starts with
        // CONSOLE is dropped, so only `env` can give the child such settings.
        if (var.rfind("CONSOLE", 0) == 0) continue;  // our own settings only
        vars.push_back(var);
    }
    vars.insert(vars.end(), env.begin(), env.end());
    std::vector<char*> envp;
    // envp points into the strings held by vars, and argv into arg0, so both must stay alive until
    // posix_spawn returns; data() gives the non-const char* its signature needs.
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    // The path is used as given and is not searched for in PATH; a spawn error returns -1 and no
    // child exists.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    return static_cast<int>(pid);
}

int WaitProgram(int pid) {
    if (pid <= 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal also gives -1, the same value as a failed start or wait.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
