// Program start and end: the runtime that main() of every program calls.
//   - the working folder becomes the program's own folder;
//   - the backend is chosen: CONSOLE=headless or CONSOLE_KEYS=FILE run without a window
//     (headless.h), else the window when the program is linked with it and there is a
//     display, else the program says so and ends with status 1;
//   - the program body runs; ProgramExit (errors.h) unwinds to here, the exit hooks run
//     (files closed, locks released), and a restart or an exec of another program follows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/errors.h"

namespace con {

using ProgramBody = std::function<void()>;
// Runs `body` on a program thread while the calling thread shows the window; returns the
// exit status. Provided by the window backend (window/window.h). The body given to it
// never throws: it ends the program itself and runs the exit hooks.
using WindowRunner = int (*)(const std::string& title, const ProgramBody& body);

// `window` is the window runner to use; by default the one registered by the window
// backend linked into the program (none when the program is built without a window).
int console_main(int argc, char** argv, const std::string& title, ProgramBody body,
                 WindowRunner window = nullptr);

// The window backend's runner. Linking a program with the window (add_program does) links
// an object that registers it before main() runs, so the platform core itself never
// depends on the window's libraries.
void set_window_runner(WindowRunner runner);
WindowRunner window_runner();

// Runs `body` in-process, catching ProgramExit, running the exit hooks; returns the status
// (0 when the body returns). Any other exception is reported on standard error and gives
// status 1. (console_main and the test harness both use it.)
int run_program(const ProgramBody& body, ProgramExit* how = nullptr);

// The arguments after the program name, and the whole command line as one text (COMMAND$:
// the arguments joined by single blanks, as typed).
const std::vector<std::string>& program_args();
std::string command_line();
void set_program_args(std::vector<std::string> args);
// Folder of the running executable (host path) and its name ("receive").
std::string program_folder();
std::string program_name();
// Sets both (tests; console_main takes them from /proc/self/exe).
void set_program_path(const std::string& folder, const std::string& name);

// Registers a hook that runs on every way out of the program (normal end, restart, exec,
// "No" in the Unhandled Error box, window closed). Hooks run once, last registered first;
// after them every open file is closed (file_close_all) and the deletes the station still
// owes are tried once more (settle_owed_deletes, console/bounded/owed_deletes.h).
void on_program_exit(std::function<void()> hook);
void run_exit_hooks();
// Forgets the registered hooks without running them (tests).
void clear_exit_hooks();

// Host path of the program `name` beside the running one (matched case-insensitively, also
// without a ".EXE" or ".COM" ending); "" when there is none.
std::string find_program(const std::string& name);
// Starts program `name` (looked up beside the running one, case-insensitively) with `args`:
// when it exists, throws ProgramExit so that the runtime execs it after cleanup; when it
// does not, raises error 53 and returns false.
bool program_exec(const std::string& name, const std::vector<std::string>& args = {});
// Starts the running program again with `args` (its own arguments when none are given).
[[noreturn]] void program_restart(const std::vector<std::string>* args = nullptr);

// `list` of folders separated by ":" with each relative one made absolute from `from`
// (CONSOLE_FONTS, anchored at the start to the folder the program was started in).
std::string anchored_folder_list(const std::string& from, const std::string& list);

// Value of an environment variable ("" when unset).
std::string environ_string(const std::string& name);

}  // namespace con
