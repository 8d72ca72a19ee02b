// The body of one import pass; callers go through ImportOrders and its guard.
#pragma once

namespace kitchen {

void RunImportPass();
// A pass that finishes a take whose tail waits in the transfer file, at once (no hold-off):
// before the station ends or restarts, so that no other station files again what this one
// filed from that file. Nothing in print-only mode.
void RunFinishingPass();

}  // namespace kitchen
