// lookup's forms of the shared routines.
#pragma once

namespace lookup {

// Sets common::profile() and the stock options to the station's forms: every option its
// routines read is set here, none is left to a default.
void SetLookupProfile();

}  // namespace lookup
