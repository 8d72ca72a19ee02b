// The body of one import pass; callers go through ImportOrders and its guard.
#pragma once

#include <string>

namespace kitchen {

// The first part of a pass: in print-only mode the print-only loop; else the probe of the
// transfer file and what the pass settles first (an unread journal, prints to file). True
// when the file is to be taken now (ImportFoundFile), with the time of the pass in `time8`.
bool RunImportProbe(std::string& time8);
// The rest of the pass: the store open, the file taken, its orders filed. Runs in turns with
// the screens (pass_turns.h). Called without the probe, it finishes what the station owes
// the transfer file whatever its next-try time (the quit menu).
void ImportFoundFile(const std::string& time8);
// Whether a pass that finishes what the station owes the transfer file (its aside file, a
// file taken in part by its name) is to run now: before the station ends or restarts, so
// that no other station files again what this one filed. Never in print-only mode.
bool FinishingPassDue();

}  // namespace kitchen
