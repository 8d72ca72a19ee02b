// Starting a built program as a separate process, for the whole-program tests.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The folder of the built programs: TEST_BIN_DIR, else the test program's own folder.
std::string BuiltProgramsFolder();

// Starts `program` with the extra environment `env` (the caller's CONSOLE settings are
// left out); returns its process id, or -1.
int StartProgram(const std::string& program, const std::vector<std::string>& env);
// Waits for a started program; its exit status, or -1.
int WaitProgram(int pid);
inline int RunProgram(const std::string& program, const std::vector<std::string>& env) {
    return WaitProgram(StartProgram(program, env));
}

}  // namespace testing_support
