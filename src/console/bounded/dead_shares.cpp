#include "console/bounded/dead_shares.h"

#include <chrono>
#include <vector>

#include "console/bounded/bound.h"
#include "console/bounded/file_key.h"
#include "console/bounded/share_mounts.h"
#include "console/keyboard.h"
#include "console/state_registry.h"

namespace con {

namespace {

using Steady = std::chrono::steady_clock;

// One share noted dead (`share`, a share_key), or on the local disk one folder (`folder`, a
// path_key, `share` empty), with when it was noted.
struct Dead {
    std::string share;
    std::string folder;
    Steady::time_point noted;
};

// What was noted dead since the key-queue look `look`.
struct DeadShares {
    std::vector<Dead> dead;
    unsigned long long look = 0;
};

DeadShares& dead() {
    static DeadShares d;
    return d;
}

[[maybe_unused]] const bool kStateRegistered =
    register_state(StateGroup::Platform, [] { dead() = {}; });

// Forgets what was noted once the program has looked at its keys since.
DeadShares& current() {
    DeadShares& d = dead();
    if (d.look != keyboard().looks()) d = {{}, keyboard().looks()};
    return d;
}

}  // namespace

void note_dead_share(const std::string& dos_folder) {
    bounded::read_share_mounts();
    std::string share = share_key(dos_folder);
    std::string folder = share.empty() ? path_key(dos_folder) : std::string();
    current().dead.push_back({std::move(share), std::move(folder), Steady::now()});
}

bool known_dead_share(const std::string& dos_path) {
    const DeadShares& d = current();
    if (d.dead.empty()) return false;
    const std::string key = path_key(dos_path);
    const std::string share = share_key(dos_path);
    const auto since = Steady::now() - bounded::bound();
    for (const Dead& e : d.dead) {
        if (e.noted <= since) continue;
        if (e.share.empty() ? key_lies_in(key, e.folder) : e.share == share) return true;
    }
    return false;
}

}  // namespace con
