// The key script (CONSOLE_KEYS): the parser, then the script typed into a program that
// shows each key and the clock, so that waits and key names of any size are played too.
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "support/fuzz_console.h"

namespace {

// Shows every key it gets and the date and time, until the script ends the run. It waits
// without a time-out, so that a {WAIT} of any length passes in one step.
void KeyEcho() {
    for (;;) {
        const con::KeyString key = con::wait_key();
        con::locate_cursor(1, 1);
        con::print_raw(key + " " + con::date_text() + " " + con::time_text());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start_console(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view script = fuzz::bytes_of(data, size);
    std::vector<con::headless::ScriptStep> steps;
    std::string error;
    if (!con::headless::parse_script(script, steps, &error)) return 0;
    // {UNTIL} runs in real time: give it none, so it checks the screen once.
    for (auto& step : steps)
        if (step.kind == con::headless::ScriptStep::Until) step.seconds = 0;

    fuzz::reset_console();
    con::headless::ScriptDriver driver(std::move(steps));
    driver.install();
    con::run_program(KeyEcho);
    driver.uninstall();
    return 0;
}
