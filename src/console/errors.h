// Error dispatch. Every console operation that can fail reports the failure through
// raise_error(), which applies the one program-wide armed handler and returns, so that
// execution goes on with the next statement:
//   - no handler armed: the "Unhandled Error #" box (Yes goes on, No ends the program);
//   - the silent handler: sets the flag it was armed with to 1;
//   - a program's own handler (the disk-error dialog, the printer handler).
// Ending or restarting the program throws ProgramExit, which the runtime catches in main.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace con {

// Error numbers of the console.
namespace err {
constexpr int IllegalFunctionCall = 5;
constexpr int SubscriptOutOfRange = 9;
constexpr int DivisionByZero = 11;
constexpr int BadFileNameOrNumber = 52;
constexpr int FileNotFound = 53;
constexpr int InputPastEnd = 62;
constexpr int BadRecordNumber = 63;
// Our own numbers for OS failures the classic set has no word for.
constexpr int FileAlreadyOpen = 55;
constexpr int DeviceIO = 57;
constexpr int FileExists = 58;
constexpr int DiskFull = 61;
constexpr int BadFileName = 64;
constexpr int PermissionDenied = 70;
constexpr int DiskNotReady = 71;
constexpr int PathAccess = 75;
constexpr int PathNotFound = 76;
constexpr int DeviceTimeout = 24;
constexpr int DeviceFault = 25;
constexpr int OutOfPaper = 27;
}  // namespace err

// Exit statuses of the runtime.
namespace exit_status {
constexpr int Normal = 0;
constexpr int Failure = 1;        // no backend, bad start-up settings, an unexpected fault
constexpr int ErrorEnded = 2;     // "No" in the Unhandled Error box, or division by zero
constexpr int ScriptUsedUp = 3;   // headless: the key script ran out while a key was awaited
constexpr int UntilTimedOut = 4;  // headless: an {UNTIL} did not see its text in time
}  // namespace exit_status

// The message text of an error number ("Illegal function call", ...).
std::string error_message(int code);
// Maps an errno value to the console's error number.
int error_from_errno(int e);

using ErrorHandler = std::function<void(int code)>;

// Arms `h` as the one program-wide handler (replacing any other).
void arm_handler(ErrorHandler h);
// Arms the silent handler: a failure sets *flag to 1 and nothing is shown.
void arm_silent(int* flag);
// No handler armed: failures show the "Unhandled Error #" box.
void disarm_handler();
bool handler_armed();

// The handler armed now, as it stands, to be armed again later: a piece of work that takes
// turns with the program's flow (turns.h) keeps its own across the turns in between.
struct ArmedHandler {
    int kind = 0;  // none, silent, a handler of its own
    int* flag = nullptr;
    ErrorHandler handler;
};
ArmedHandler armed_handler();
void rearm(const ArmedHandler& armed);

// Reports a failure of the operation named `place` (shown in the box). Returns after the
// handler has run (unless the handler or the box ends the program). A failure raised while
// a handler is running is not handed to a handler again: it shows the box.
void raise_error(int code, const std::string& place = "");
// Number of the last error raised (0 before any).
int last_error();
// Disarms the handler and forgets the last error (program start, tests).
void errors_reset();

// Thrown to leave the program; caught by the runtime, which closes files and releases
// locks on the way out.
struct ProgramExit {
    int status = 0;
    bool restart = false;      // start the same program again with its arguments
    std::string exec_program;  // start this program (host path, beside ours) instead
    std::vector<std::string> exec_args;
};

// The console's end of program: "Press any key to continue" on the bottom row of the
// shown page, one key, then exit.
[[noreturn]] void end_program(int status = 0);
// Ends at once, without the prompt.
[[noreturn]] void end_program_now(int status = 0);

}  // namespace con
