// The start-up sweep of temporaries (temporaries.h) on a share that may not answer.
#pragma once

#include <string>

#include "console/temporaries.h"

namespace con {

// sweep_temporaries on a thread of its own, waited for at most `seconds`: a folder on a share
// that does not answer holds the program up no longer than that (the sweep then ends, or
// not, by itself). Whether it finished in time. One that did not makes its share known dead
// for the rest of the key (dead_shares.h), and puts the folder in the table of given-up calls
// (given_up_calls.h) until it has finished: the bounded calls on its files fail at once with
// error 71 meanwhile. A folder on a share known dead, or one whose sweep is given up, is not
// swept.
bool sweep_temporaries_within(const std::string& dos_folder, double seconds,
                              const SweepOptions& options = {});

}  // namespace con
