// Links the window into a program: registers its runner with the runtime before main()
// runs, so console_main opens the window when there is a display. Linked into each program
// as an object of its own (an unreferenced member of a library would be left out).
#include "console/runtime.h"
#include "console/window/window.h"

namespace {

[[maybe_unused]] const bool registered = (con::set_window_runner(con::window::run), true);

}  // namespace
