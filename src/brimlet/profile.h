// brimlet's forms of the shared routines.
#pragma once

#include "common/profile.h"

namespace brimlet {

// The pole display's Profile: only where its routines differ from Profile{}; every option
// not named here keeps the shared routines' form.
common::Profile BrimletProfile();

}  // namespace brimlet
