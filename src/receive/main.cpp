#include "console/runtime.h"
#include "receive/receive_main.h"
#ifdef HAVE_WINDOW
#include "console/window/window.h"
#endif

int main(int argc, char** argv) {
#ifdef HAVE_WINDOW
    return con::console_main(argc, argv, "receive", receive::receive_main, con::window::run);
#else
    return con::console_main(argc, argv, "receive", receive::receive_main);
#endif
}
