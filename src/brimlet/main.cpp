/*
 * Program entry: passes the command line and brimlet_main to the console runtime, which runs it.
 */
#include "brimlet/brimlet_main.h"
#include "console/runtime.h"

int main(int argc, char** argv) {
    return con::console_main(argc, argv, "brimlet", brimlet::brimlet_main);
}
