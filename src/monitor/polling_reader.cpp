/*
 * Provides the monitor's two key readers, both built on the shared polling key reader: a plain
 * one, and one that polls the registers during each wait.
 */
#include "monitor/polling_reader.h"

#include "common/keyhooks.h"
#include "common/keyreader.h"
#include "monitor/profile.h"
#include "monitor/register_poll.h"
#include "monitor/register_reads.h"
#include "monitor/state.h"

namespace monitor {

namespace {

// One pass of register polls; true when a register changed.
bool poll_registers(bool /*key_taken*/) {
    // The registers are read first, then each panel is polled; a changed flag of 1 on any panel
    // makes the pass report a change.
    ReadPanelPoles();
    bool changed = false;
    for (int p = 1; p <= kPanels; ++p) {
        PollRegister(p);
        if (state().ChangedFlags[p] == 1) changed = true;
    }
    return changed;
}

}  // namespace

void GetKey() { common::GetKeyPolling(0); }

void ReadKeyWhilePolling() {
    common::KeyReaderOptions& options = PollingReaderOptions();
    common::KeyWaitHooks polls(options, poll_registers);
    common::GetKeyPolling(1, options);
}

}  // namespace monitor
