#include "common/temporaries.h"

#include "console/bounded/layer.h"
#include "console/temporaries.h"

namespace common {

namespace {

// A data folder or a drive may lie on a share that does not answer: the start goes on
// after the layer's one bound.
constexpr double kFolderSweepSeconds = con::kShareBoundSeconds;

}  // namespace

void SweepTemporaries(const std::string& program, const std::string& data_folder) {
    con::set_temporary_owner(program);
    // The program's own folder is swept before anything is read there (a stock table copy
    // cut short is finished first).
    con::sweep_temporaries("");
    if (!data_folder.empty()) con::sweep_temporaries_within(data_folder, kFolderSweepSeconds);
}

void SweepTemporariesIn(const std::string& folder) {
    con::sweep_temporaries_within(folder, kFolderSweepSeconds);
}

}  // namespace common
