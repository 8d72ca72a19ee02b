/*
 * Starts receive: the console runtime runs receive_main with the command line.
 */
#include "console/runtime.h"
#include "receive/receive_main.h"

int main(int argc, char** argv) {
    return con::console_main(argc, argv, "receive", receive::receive_main);
}
