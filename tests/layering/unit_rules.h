// The units of a program folder: each .cpp but main.cpp has one header, that of its name
// or the one its first line names ("// kitchen/kitchen_texts.h: ..."), and every function
// or extern variable a header of the folder declares is defined in a .cpp of that header's
// unit, so that a reader finds a declaration's body from the header's name.
#pragma once

#include <string>
#include <vector>

namespace layering {

struct UnitReport {
    int sources = 0;                  // .cpp files read
    int declarations = 0;             // namespace-scope declarations read in the headers
    std::vector<std::string> faults;  // "kitchen/x.cpp: ..."
};

// Checks the folder `src_root` / `folder` ("kitchen").
UnitReport check_units(const std::string& src_root, const std::string& folder);

}  // namespace layering
