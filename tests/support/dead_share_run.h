// A built program run on its key script while its share stops answering and comes back.
#pragma once

#include <string>
#include <vector>

#include "support/dead_share.h"

namespace testing_support {

// When the share of a run is blocked and unblocked: as soon as the screen file holds
// snapshot `block_at` (counted from 1, 0: blocked before the start), and snapshot
// `unblock_at` (0: it stays blocked until the run ends). A script that lets the share come
// back gives the test time for it after that snapshot with a `{WAIT}` (the run is on the
// real clock).
struct ShareTimes {
    int block_at = 0;
    int unblock_at = 0;
};

// Runs `program` in `folder` on the key script `keys` (on the real clock), the snapshots
// into `folder`/screen.txt, with `env` added; blocks and unblocks `share` as `times` says.
// The exit status (-1 when it did not end within `seconds`: it is killed), the snapshots in
// `screens`.
int run_on_dead_share(const std::string& program, const std::string& folder,
                      const std::string& keys, DeadShare& share, ShareTimes times,
                      std::string& screens, const std::vector<std::string>& env = {},
                      double seconds = 40);

// The snapshots of `screens` one by one, without their header lines.
std::vector<std::string> snapshots(const std::string& screens);

}  // namespace testing_support
