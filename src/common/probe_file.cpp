#include "common/probe_file.h"

#include <cstdio>
#include <map>
#include <memory>

#include "common/shared.h"
#include "console/bounded_open.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/runtime.h"
#include "console/state_registry.h"

namespace common {

namespace {

constexpr int kOtherNames = 999;

// A scratch file this process made, as made.
struct MadeProbe {
    con::FileIdentity identity;
    bool left = false;  // its delete did not go through: tried again at the next chance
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

// Deletes the probe `path` made as `identity` through the bounded layer. True when it is gone
// (deleted now, or no longer there: another station removed it) or its name leads to another
// file, which is not ours to delete; false when it is still there, or the folder did not say.
bool DeleteMade(const std::string& path, const con::FileIdentity& identity, int& error) {
    error = 0;
    if (con::file_delete_bounded(path, identity)) return true;
    const con::IdentityLook look = con::file_identity_bounded(path);
    if (look.error != 0) {
        error = look.error;
        return false;
    }
    if (look.kind == con::IdentityLook::Gone || look.identity != identity) return true;
    error = con::err::DeviceIO;
    return false;
}

// The probes whose delete did not go through, tried once more: a probe of a folder that no
// clean-up looks at (an old data folder, a drive) would stay there for good. Raises nothing.
void DeleteLeftProbes() {
    Probes& p = probes();
    for (auto it = p.made.begin(); it != p.made.end();) {
        int error = 0;
        if (it->second.left && DeleteMade(it->first, it->second.identity, error))
            it = p.made.erase(it);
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

std::string CreateProbeFile(const std::string& prefix, const std::string& name, bool& created) {
    created = false;
    DeleteLeftProbes();
    for (int n = 0; n <= kOtherNames; ++n) {
        const std::string candidate = prefix + ProbeFileName(name, n);
        bool existed = false;
        con::FileIdentity identity;
        if (con::file_create_exclusive_bounded(candidate, "", &existed, &identity)) {
            created = true;
            probes().made[candidate] = {identity, false};
            return candidate;
        }
        if (!existed) return {};
    }
    return {};
}

void DeleteProbeFile(const std::string& path) {
    arm_disk_error_handler();
    Probes& p = probes();
    const auto found = p.made.find(path);
    if (found == p.made.end()) return;  // none of ours
    int error = 0;
    if (DeleteMade(path, found->second.identity, error)) {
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
    const std::string probe = CreateProbeFile(prefix, name, created);
    const int create_failed = sh.ErrorFlag;
    if (created) DeleteProbeFile(probe);
    disarm_handlers();
    return create_failed;
}

}  // namespace common
