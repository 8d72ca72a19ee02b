// The kitchen's forms of the shared routines.
#pragma once

#include "common/profile.h"

namespace kitchen {

// The kitchen's Profile: only where its routines differ from Profile{}. The key reader
// reports the space bar as 32, makes a pass every 0.25 s while it has idle work and starts
// the saver after SaverMinutes; the calculator is the compact one; the page test, the
// opening screens, the saver, the field editor, the number entry and the choice list are
// in the kitchen's forms; the error sound is one beep.
common::Profile KitchenProfile();

}  // namespace kitchen
