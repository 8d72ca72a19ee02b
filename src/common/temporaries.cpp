#include "common/temporaries.h"

#include "console/temporaries.h"

namespace common {

void SweepTemporaries(const std::string& program, const std::string& data_folder) {
    con::set_temporary_owner(program);
    con::sweep_temporaries("");
    if (!data_folder.empty()) con::sweep_temporaries(data_folder);
}

void SweepTemporariesIn(const std::string& folder) { con::sweep_temporaries(folder); }

}  // namespace common
