#include "lookup/keys.h"

#include "common/keyreader.h"

namespace lookup {

// GetKeyPolling without a clock, in the dialect the profile sets (no calculator, no hooks).
void GetKey() { common::GetKeyPolling(0); }

}  // namespace lookup
