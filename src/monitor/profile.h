// The monitor's forms of the shared routines.
#pragma once

#include "common/profile_keys.h"

namespace monitor {

// Sets common::profile() and the polling reader's dialect to the monitor's forms: every
// option its routines read is set here, none is left to a default.
void SetMonitorProfile();

// The dialect of the monitor screen's polling key reader (its clock on the bottom row, no
// "+" rule); its idle work, the register polls, is installed for each wait (polling_reader.h).
common::KeyReaderOptions& PollingReaderOptions();

}  // namespace monitor
