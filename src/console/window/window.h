// The console's real backend: a freeglut window that shows the screen model and feeds the
// key queue, and OpenAL sound.
#pragma once

#include <string>

#include "console/runtime.h"

namespace con::window {

// Opens a 640 x 400 window titled `title` (80 x 25 cells of 8 x 16 pixels, scaled without
// smoothing when the window is larger or full screen), runs `body` on a program thread and
// shows the screen until the body ends or the window is closed. Closing the window makes
// the program's next key wait, poll or pause end the program (KeyQueue::interrupt), so its
// exit hooks close files and release locks; this returns once the program thread has
// finished. Losing the display ends the program the same way, then the process with
// status 1. Returns 1 when no window can be opened (the body does not run then), else 0.
// The window thread sleeps while nothing changes: it wakes for X's events, a change of
// the screen model, the end of the program and the blink edges of what is shown.
int run(const std::string& title, const ProgramBody& body);

}  // namespace con::window
