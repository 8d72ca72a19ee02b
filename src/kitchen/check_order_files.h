// The start-up check of the order files, before the order store is opened.
#pragma once

namespace kitchen {

// Converts a store of the old layout and warns about an oversized transfer file. Runs its
// file work under the silent handler, which is disarmed on return.
void CheckOrderFiles();

}  // namespace kitchen
