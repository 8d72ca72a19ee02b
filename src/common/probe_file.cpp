#include "common/probe_file.h"

#include <cstdio>
#include <map>

#include "common/shared.h"
#include "console/bounded/layer.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/state_registry.h"
#include "console/temporaries.h"

namespace common {

namespace {

constexpr int kOtherNames = 999;

// A scratch file this process made, as made, until its delete is made (or owed).
struct MadeProbe {
    con::FileIdentity identity;
    std::string witness;  // the name of its witness beside it (file_create_witnessed_bounded)
};

// By the path it was made under.
std::map<std::string, MadeProbe>& made_probes() {
    return con::registered_state<std::map<std::string, MadeProbe>>();
}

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

namespace {

// CreateProbeFile; each file made with a witness (file_create_witnessed_bounded) when
// `witnessed`, so that a program ended before its delete has it deleted at its next start.
std::string CreateProbe(const std::string& prefix, const std::string& name, bool& created,
                        bool witnessed) {
    created = false;
    for (int n = 0; n <= kOtherNames; ++n) {
        const std::string candidate = prefix + ProbeFileName(name, n);
        const std::string witness =
            witnessed ? con::new_temporary_name(ProbeFileName(name, n)) : std::string();
        bool existed = false;
        con::FileIdentity identity;
        if (witnessed ? con::file_create_witnessed_bounded(candidate, witness, &existed, &identity)
                      : con::file_create_exclusive_bounded(candidate, "", &existed, &identity)) {
            created = true;
            made_probes()[candidate] = {identity, witness};
            return candidate;
        }
        if (!existed) return {};
    }
    return {};
}

}  // namespace

std::string CreateProbeFile(const std::string& prefix, const std::string& name, bool& created) {
    return CreateProbe(prefix, name, created, false);
}

void DeleteProbeFile(const std::string& path) {
    arm_disk_error_handler();
    const auto found = made_probes().find(path);
    if (found == made_probes().end()) return;  // none of ours
    const MadeProbe probe = found->second;
    made_probes().erase(found);
    // Not deleted now: the layer owes the delete and makes it later (owed_deletes.h).
    switch (con::file_delete_bounded(path, probe.identity, con::DeleteWait::UnlessDead,
                                     probe.witness)) {
        case con::DeleteEnd::Deleted:
        case con::DeleteEnd::NotThere: return;
        case con::DeleteEnd::Failed: con::raise_error(con::err::DeviceIO, "KILL " + path); return;
        case con::DeleteEnd::GivenUp:
            con::raise_error(con::err::DiskNotReady, "KILL " + path);
            return;
    }
}

int ProbeFolder(const std::string& prefix, const std::string& name) {
    Shared& sh = shared();
    sh.ErrorFlag = 0;
    arm_silent_handler();
    bool created = false;
    const std::string probe = CreateProbe(prefix, name, created, true);
    const int create_failed = sh.ErrorFlag;
    if (created) DeleteProbeFile(probe);
    disarm_handlers();
    return create_failed;
}

}  // namespace common
