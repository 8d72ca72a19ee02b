// brimlet's forms of the shared routines.
#pragma once

namespace brimlet {

// Sets common::profile() to the pole display's forms: every option its routines read is
// set here, none is left to a default.
void SetBrimletProfile();

}  // namespace brimlet
