/*
 * Hands the arguments, the name "kitchen" and kitchen_main to the console runtime, whose result is
 * the exit code.
 */
#include "console/runtime.h"
#include "kitchen/kitchen_main.h"

int main(int argc, char** argv) {
    return con::console_main(argc, argv, "kitchen", kitchen::kitchen_main);
}
