// Built programs run as real processes by whole-program tests: started in a folder with
// CONSOLE_* settings of the test's own (the caller's are dropped), waited for with a
// deadline, stopped by their pid.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// The folder of the built programs: TEST_BIN_DIR, else the test program's own folder (the
// build puts every program into one folder).
std::string built_programs_folder();
// Copies the built program `name` into `folder` (the programs run from their own folder);
// returns the copy's path. "" when the built program is missing.
std::string install_program(const std::string& name, const std::string& folder);

class Process {
public:
    // Starts `program` with `args` in the working folder `folder`, with `env` ("NAME=value")
    // added to the environment; its standard output into the file `output` when given.
    Process(const std::string& program, const std::vector<std::string>& args,
            const std::string& folder, const std::vector<std::string>& env = {},
            const std::string& output = "");
    ~Process();  // kills a process still running
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Waits at most `seconds` (real time); true with its exit status (-1 when it did not
    // exit normally) when it ended in time.
    bool wait(double seconds, int& status);
    // Whether it still runs (one that ended keeps its status for the next wait).
    bool running();
    // Waits at most `seconds` for its end: its exit status, or -1 when it did not end in
    // time (it is killed) or did not exit normally.
    int end_status(double seconds = 60);
    // Ends it (SIGKILL) and reaps it.
    void kill();
    // The signal that ended it, once a wait reaped it; 0 when it exited by itself.
    int end_signal() const { return end_signal_; }

private:
    pid_t pid_ = -1;
    std::optional<int> ended_;  // the status of a process reaped by running()
    int end_signal_ = 0;
};

// Runs the program to its end, at most `seconds`; its exit status, or -1 when it did not
// start, did not end in time (it is killed) or did not exit normally.
int run_process(const std::string& program, const std::vector<std::string>& args,
                const std::string& folder, const std::vector<std::string>& env = {},
                double seconds = 30);

// The program that strace (the process `strace`) runs: its child that runs another program;
// -1 while it has none (before strace starts it, or once it has ended).
pid_t traced_child(pid_t strace);

}  // namespace testing_support
