// The monitor's forms of the shared routines.
#pragma once

#include "common/profile.h"
#include "common/profile_keys.h"

namespace monitor {

// The monitor's Profile: only where its routines differ from Profile{}; every option not
// named here keeps the shared routines' form.
common::Profile MonitorProfile();

// The dialect of the monitor screen's polling key reader (its clock on the bottom row, no
// "+" rule): only where it differs from KeyReaderOptions{}. Set into PollingReaderOptions()
// at start-up.
common::KeyReaderOptions PollingReaderDialect();

// The polling reader's options as the monitor screen uses them; its idle work, the register
// polls, is installed for each wait (polling_reader.h).
common::KeyReaderOptions& PollingReaderOptions();

}  // namespace monitor
