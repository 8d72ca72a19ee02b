#include "common/probe_file.h"

#include <cstdio>
#include <map>
#include <memory>

#include "common/shared.h"
#include "console/bounded/layer.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/runtime.h"
#include "console/state_registry.h"
#include "console/temporaries.h"

namespace common {

namespace {

constexpr int kOtherNames = 999;

// A scratch file this process made, as made.
struct MadeProbe {
    con::FileIdentity identity;
    bool left = false;    // its delete did not go through: tried again at the next chance
    std::string witness;  // its witness (file_create_witnessed_bounded), "" for none
};

struct Probes {
    std::map<std::string, MadeProbe> made;  // by the path it was made under
    // Held by the exit hook; gone once the runtime has run or forgotten its hooks.
    std::weak_ptr<int> exit_hook;
};

Probes& probes() {
    static Probes p;
    return p;
}

[[maybe_unused]] const bool kStateRegistered =
    con::register_state(con::StateGroup::Program, [] { probes().made.clear(); });

// Deletes the probe file `path`, made as `probe` says, through the bounded layer. True when it
// is gone (deleted now, or no longer there: another station removed it) or its name leads to
// another file, which is not ours to delete; false when it is still there, or the folder did
// not say (`error` then). Its witness goes once the file has.
bool DeleteMade(const std::string& path, const MadeProbe& probe, int& error) {
    error = 0;
    switch (con::file_delete_bounded(path, probe.identity)) {
        case con::DeleteEnd::Deleted:
        case con::DeleteEnd::NotThere: break;
        case con::DeleteEnd::Failed: error = con::err::DeviceIO; return false;
        case con::DeleteEnd::GivenUp: error = con::err::DiskNotReady; return false;
    }
    // One left behind is a stale temporary like any other.
    if (!probe.witness.empty()) con::file_delete_bounded(probe.witness, probe.identity);
    return true;
}

// The probes whose delete did not go through, tried once more: a probe of a folder that no
// clean-up looks at (an old data folder, a drive) would stay there for good. Raises nothing.
void DeleteLeftProbes() {
    Probes& p = probes();
    for (auto it = p.made.begin(); it != p.made.end();) {
        int error = 0;
        if (it->second.left && DeleteMade(it->first, it->second, error)) it = p.made.erase(it);
        else ++it;
    }
}

// At the program's exit, the probes left are tried once more.
void EnsureExitHook() {
    Probes& p = probes();
    if (!p.exit_hook.expired()) return;
    auto token = std::make_shared<int>(0);
    p.exit_hook = token;
    con::on_program_exit([token] { DeleteLeftProbes(); });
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
    DeleteLeftProbes();
    for (int n = 0; n <= kOtherNames; ++n) {
        const std::string candidate = prefix + ProbeFileName(name, n);
        const std::string witness =
            witnessed ? con::new_temporary_name(ProbeFileName(name, n)) : std::string();
        bool existed = false;
        con::FileIdentity identity;
        if (witnessed ? con::file_create_witnessed_bounded(candidate, witness, &existed, &identity)
                      : con::file_create_exclusive_bounded(candidate, "", &existed, &identity)) {
            created = true;
            probes().made[candidate] = {identity, false, witnessed ? prefix + witness : ""};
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
    Probes& p = probes();
    const auto found = p.made.find(path);
    if (found == p.made.end()) return;  // none of ours
    int error = 0;
    if (DeleteMade(path, found->second, error)) {
        p.made.erase(found);
        return;
    }
    found->second.left = true;
    EnsureExitHook();
    con::raise_error(error, "KILL " + path);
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
