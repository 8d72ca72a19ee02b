#include "common/probe_file.h"

#include <cstdio>

#include "common/shared.h"
#include "console/bounded_open.h"
#include "console/errors.h"
#include "console/files.h"

namespace common {

namespace {

constexpr int kOtherNames = 999;

}  // namespace

std::string ProbeFileName(const std::string& name, int n) {
    if (n <= 0) return name;
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", n % 1000);
    return base.substr(0, 5) + digits + extension;
}

std::string CreateProbeFile(const std::string& prefix, const std::string& name, bool& created) {
    created = false;
    for (int n = 0; n <= kOtherNames; ++n) {
        const std::string candidate = prefix + ProbeFileName(name, n);
        bool existed = false;
        if (con::file_create_exclusive_bounded(candidate, "", &existed)) {
            created = true;
            return candidate;
        }
        if (!existed) return {};
    }
    return {};
}

void DeleteProbeFile(const std::string& path) {
    int failed = 0;
    con::arm_silent(&failed);
    con::file_delete(path);
    arm_disk_error_handler();
    if (failed != 0 && con::file_exists(path)) con::file_delete(path);
}

int ProbeFolder(const std::string& prefix, const std::string& name) {
    Shared& sh = shared();
    sh.ErrorFlag = 0;
    arm_silent_handler();
    bool created = false;
    const std::string probe = CreateProbeFile(prefix, name, created);
    const int create_failed = sh.ErrorFlag;
    if (created) DeleteProbeFile(probe);
    disarm_handlers();
    return create_failed;
}

}  // namespace common
