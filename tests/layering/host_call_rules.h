// The host's file calls that src/console makes go through its table of host calls
// (console/bounded/host_calls.{h,cpp}): a direct call of one anywhere else in the folder is a fault.
#pragma once

#include <string>
#include <vector>

namespace layering {

struct HostCallReport {
    int files = 0;                    // files read
    std::vector<std::string> faults;  // "console/x.cpp:12: open called directly"
};

// Checks every .h and .cpp below `src_root`/console (its backends' folders included) but the
// table's own unit. A host file
// call is a call of one of the host's file functions by its bare name, `::name` or
// `std::name`; members called on an object (`f.read(...)`), names of another namespace or
// class (`host::open`) and a file's own functions of such a name (declared in that file) are
// none, nor are comments and string literals.
HostCallReport check_host_calls(const std::string& src_root);

}  // namespace layering
