#include "console/bounded/dead_shares.h"

#include <chrono>
#include <vector>

#include "console/bounded/bound.h"
#include "console/bounded/file_key.h"
#include "console/keyboard.h"
#include "console/state_registry.h"

namespace con {

namespace {

using Steady = std::chrono::steady_clock;

// The folders noted dead since the key-queue look `look`, each with when it was noted.
struct DeadFolders {
    std::vector<std::pair<std::string, Steady::time_point>> folders;
    unsigned long long look = 0;
};

DeadFolders& dead() {
    static DeadFolders d;
    return d;
}

[[maybe_unused]] const bool kStateRegistered =
    register_state(StateGroup::Platform, [] { dead() = {}; });

// Forgets the folders once the program has looked at its keys since they were noted.
DeadFolders& current() {
    DeadFolders& d = dead();
    if (d.look != keyboard().looks()) d = {{}, keyboard().looks()};
    return d;
}

}  // namespace

void note_dead_share(const std::string& dos_folder) {
    current().folders.emplace_back(path_key(dos_folder), Steady::now());
}

bool known_dead_share(const std::string& dos_path) {
    const DeadFolders& d = current();
    if (d.folders.empty()) return false;
    const std::string key = path_key(dos_path);
    const auto since = Steady::now() - bounded::bound();
    for (const auto& [folder, noted] : d.folders)
        if (noted > since && key_lies_in(key, folder)) return true;
    return false;
}

}  // namespace con
