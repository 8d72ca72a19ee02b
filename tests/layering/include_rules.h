// The include arrows of the source tree: programs -> common -> console, no program into
// another, host-system headers and the console's backends only inside the console, and the
// shared-folder layer (console/bounded/) through its entry header only from outside it.
#pragma once

#include <string>
#include <vector>

namespace layering {

struct Report {
    int files = 0;                    // source files read
    std::vector<std::string> faults;  // "common/x.cpp:4: a program: #include ..."
};

// Reads every #include line of the .h and .cpp files under `src_root` (the src folder).
// Its folders are console, common, and the programs (every other folder).
Report check_includes(const std::string& src_root);

// Reads every quoted #include line of the .h and .cpp files under `root` (tests, benches,
// tools: code outside src) for headers of the shared-folder layer other than its entry.
Report check_layer_includes(const std::string& root);

}  // namespace layering
