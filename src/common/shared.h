// Shared variables of the shared console routines, and the services they need of the
// running program (its two error handlers). One struct, so a test resets it in one line:
//   common::shared() = {};
#pragma once

#include <functional>
#include <string>

namespace common {

struct Shared {
    int ColorMode = 1;         // non-zero colour look, 0 black-and-white
    int MonoForeground = 7;    // text colour of the black-and-white look
    int KeyCode = 0;           // left by the key reader
    int ErrorFlag = 0;         // set by the silent handler; choice of the disk-error dialog
    int NoVideoPages = 0;      // 1 when the console refused page 1 at start-up
    std::string DataPath;      // data folder: "" or ending in "\" or ":"
    std::string DataFileName;  // store name (up to 8 characters)
    std::string DataDrive;     // "C:" ...
    std::string NewDrive;
};

Shared& shared();

// --- error handlers of the running program -------------------------------------------
// The silent handler: a failure sets ErrorFlag to 1 and execution goes on.
void arm_silent_handler();
// The program's disk-error handler (receive: shows the disk-error dialog and stores the
// choice in ErrorFlag). Programs without one get the silent handler.
void arm_disk_error_handler();
void disarm_handlers();
// Installed by the program at start-up: what a failure under the disk-error handler does.
void set_disk_error_handler(std::function<void(int code)> handler);

}  // namespace common
