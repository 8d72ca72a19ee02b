// The stale temporary files a program removes: its own kind only, in the folders it writes.
#pragma once

#include <string>

namespace common {

// At start-up: names this process's temporary files after `program` ("receive") and sweeps
// the program's own folder and `data_folder` (a DOS folder; "" for none) of the stale
// temporaries of that program; an interrupted copy set there is finished (con::file_copy_set).
// A data folder that does not answer holds the start up for two seconds at most.
void SweepTemporaries(const std::string& program, const std::string& data_folder);

// Sweeps one more folder, such as a drive just before a copy onto it (at most two seconds).
void SweepTemporariesIn(const std::string& folder);

}  // namespace common
