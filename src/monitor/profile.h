// The monitor's forms of the shared routines.
#pragma once

#include "common/profile.h"
#include "common/profile_keys.h"

namespace monitor {

// Sets common::profile() and the polling reader's dialect to the monitor's forms: every
// option its routines read is set here, none is left to a default.
void SetMonitorProfile();

// The dialect of the monitor screen's polling key reader (its clock on the bottom row, no
// "+" rule); its idle work, the register polls, is installed for each wait (polling_reader.h).
common::KeyReaderOptions& PollingReaderOptions();

// The monitor's forms of the shared routines: only where they differ from Profile{}.
common::Profile MonitorProfile();

// The polling reader's dialect, set into PollingReaderOptions() at start-up: only where it
// differs from KeyReaderOptions{}.
common::KeyReaderOptions PollingReaderDialect();

}  // namespace monitor
