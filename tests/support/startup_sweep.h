// The start-up sweep of a program seen from outside: stale and young temporaries of the
// program, another program's temporary and a user's file close to their form laid into its
// folder and its data folder; the built program started there; the check that only its own
// stale ones went.
#pragma once

#include <functional>
#include <string>

namespace testing_support {

// In a new working folder (and, with `data_folder`, a data folder that the drive F: maps
// onto) lays out the files, has `write_settings(working folder)` write the program's
// settings (naming "F:\" as its data folder), installs the built `program` there and runs
// it headless on a virtual clock with `keys`, after which it must wait for a key (exit
// status 3); then expects in each folder every file but the program's own stale temporary.
void check_start_up_sweep(const std::string& program, const std::string& keys, bool data_folder,
                          const std::function<void(const std::string&)>& write_settings = {});

}  // namespace testing_support
