/*
 * Runs lookup_main under the console runtime and returns its result.
 */
#include "console/runtime.h"
#include "lookup/lookup_main.h"

int main(int argc, char** argv) {
    return con::console_main(argc, argv, "lookup", lookup::lookup_main);
}
