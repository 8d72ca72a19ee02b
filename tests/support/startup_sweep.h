// The start-up sweep of a program seen from outside: stale and young temporaries of the
// program, another program's temporary and a user's file close to their form laid into a
// folder; the built program started there; the check that only its own stale one went.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Lays the files into `folder` (a host path) for a start of `program` ("receive").
void lay_out_temporaries(const std::string& folder, const std::string& program);
// Expects every file laid out but the program's own stale temporary still in `folder`.
void expect_own_stale_temporary_removed(const std::string& folder, const std::string& program);

// Installs the built `program` into `folder` and runs it there headless on a virtual clock
// with `keys` and the extra `env`; its exit status.
int start_installed(const std::string& program, const std::string& folder, const std::string& keys,
                    const std::vector<std::string>& env = {},
                    const std::vector<std::string>& args = {});

}  // namespace testing_support
