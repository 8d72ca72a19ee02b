// The monitor's settings file DOVRANE.DAT, as a copy of the program or another station may
// have left it: loaded by the register folder setup, saved again, then the panels' records
// saved by the assignment and the folders trimmed for the monitor screen.
#include "monitor/panel_assignment.h"
#include "monitor/profile.h"
#include "monitor/register_setup.h"
#include "monitor/settings_file.h"
#include "monitor/state.h"
#include "monitor/texts.h"
#include "support/fuzz_console.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start_console(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_console();
    monitor::state() = {};
    common::profile() = monitor::MonitorProfile();
    monitor::LoadMonitorTexts();
    fuzz::put_file(monitor::kSettingsFileName, fuzz::bytes_of(data, size));
    fuzz::run("{ESC}{TAB}{INS}{ESC}", [] {
        monitor::EnterRegisterPaths();
        monitor::AssignWindowPaths();
    });
    return 0;
}
