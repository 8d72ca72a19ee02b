/*
 * Starts the console runtime under the name "monitor" with the monitor's entry point.
 */
#include "console/runtime.h"
#include "monitor/monitor_main.h"

int main(int argc, char** argv) {
    return con::console_main(argc, argv, "monitor", monitor::monitor_main);
}
