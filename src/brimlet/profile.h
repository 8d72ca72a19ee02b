// brimlet's forms of the shared routines.
#pragma once

#include "common/profile.h"

namespace brimlet {

// Sets common::profile() to the pole display's forms: every option its routines read is
// set here, none is left to a default.
void SetBrimletProfile();

// The pole display's forms of the shared routines: only where they differ from Profile{}.
common::Profile BrimletProfile();

}  // namespace brimlet
