// A whole program run without a window, set up from the environment.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "console/clock.h"
#include "console/headless/headless.h"
#include "console/runtime.h"

namespace con::headless {

namespace {

// Where a script stood when the program restarted itself or started another one.
constexpr const char* kResumeVariable = "CONSOLE_KEYS_RESUME";

// Reads the whole file in binary mode, so line ends reach the parser as written and it skips both
// "\r" and "\n" itself; false only when the file cannot be opened.
bool read_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Takes the "POS KEYS SNAPS" text that hand_over left for this program and removes it, so a later
// program only resumes if hand_over sets it again; text that does not give all three numbers is
// ignored and the script starts from its first step.
void resume_from_environment(ScriptDriver& driver) {
    std::string r = environ_string(kResumeVariable);
    if (r.empty()) return;
    unsetenv(kResumeVariable);
    unsigned long pos = 0, keys = 0;
    int snaps = 0;
    if (std::sscanf(r.c_str(), "%lu %lu %d", &pos, &keys, &snaps) == 3)
        driver.resume_at(pos, keys, snaps);
}

// Called only on a restart or an exec; without a key script there is no position to carry, but the
// virtual time still goes on through CONSOLE_CLOCK, which the next run_headless reads as its
// starting time.
void hand_over(const ScriptDriver& driver, bool have_script) {
    if (have_script) {
        std::string r = std::to_string(driver.position()) + " " +
                        std::to_string(driver.keys_given()) + " " +
                        std::to_string(driver.snapshots_taken());
        setenv(kResumeVariable, r.c_str(), 1);
    }
    if (VirtualClock* vc = virtual_clock()) setenv("CONSOLE_CLOCK", vc->text().c_str(), 1);
}

}  // namespace

// The clock is set before the script is read, so a bad script returns 1 with the virtual clock
// still installed.
int run_headless(const std::function<void()>& body, ProgramExit* how) {
    const std::string clock_text = environ_string("CONSOLE_CLOCK");
    bool own_clock = false;
    if (!clock_text.empty()) {
        auto vc = VirtualClock::from_text(clock_text);
        if (!vc) {
            std::fprintf(stderr,
                         "CONSOLE_CLOCK: \"%s\" is not a date and time MM-DD-YYYY HH:MM:SS\n",
                         clock_text.c_str());
            return exit_status::Failure;
        }
        set_clock(std::move(vc));
        own_clock = true;
    }

    std::vector<ScriptStep> steps;
    const std::string keys_file = environ_string("CONSOLE_KEYS");
    if (!keys_file.empty()) {
        std::string script, error;
        if (!read_file(keys_file, script)) {
            std::fprintf(stderr, "CONSOLE_KEYS: cannot read %s\n", keys_file.c_str());
            return exit_status::Failure;
        }
        if (!parse_script(script, steps, &error)) {
            std::fprintf(stderr, "CONSOLE_KEYS: %s: %s\n", keys_file.c_str(), error.c_str());
            return exit_status::Failure;
        }
    }

    ScriptDriver driver(std::move(steps));
    const std::string screen_file = environ_string("CONSOLE_SCREEN");
    // An unset or empty CONSOLE_SCREEN sends snapshots to standard output ("-").
    driver.set_snapshot_file(screen_file.empty() ? "-" : screen_file);
    driver.set_image_folder(environ_string("CONSOLE_IMAGES"));
    // The carried position is applied before the driver is installed, so the first key the program
    // looks for comes from where the previous program stopped.
    resume_from_environment(driver);
    driver.install();

    ProgramExit exit;
    const int status = run_program(body, &exit);
    // Uninstalled before the hand-over so the driver's position and counts no longer change while
    // they are written out.
    driver.uninstall();
    if (!driver.end_reason().empty())
        std::fprintf(stderr, "%s: %s\n", program_name().c_str(), driver.end_reason().c_str());
    if (exit.restart || !exit.exec_program.empty()) hand_over(driver, !keys_file.empty());
    // Only a clock this run installed is removed.
    if (own_clock) set_clock(nullptr);
    if (how) *how = exit;
    return status;
}

}  // namespace con::headless
