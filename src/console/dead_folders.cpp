#include "console/dead_folders.h"

#include <chrono>
#include <vector>

#include "console/bounded_close.h"
#include "console/bounded_open.h"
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

// Upper case, "\" for "/", no trailing separator: one text for one folder.
std::string folder_key(const std::string& dos) {
    std::string key = bounded::path_key(dos);
    while (key.size() > 1 && key.back() == '\\' && key[key.size() - 2] != '\\') key.pop_back();
    return key;
}

bool lies_in(const std::string& path_key, const std::string& folder_key) {
    if (folder_key.empty()) return folder_holding(path_key).empty();
    return path_key == folder_key ||
           (path_key.size() > folder_key.size() && path_key.starts_with(folder_key) &&
            (path_key[folder_key.size()] == '\\' || folder_key.back() == '\\' ||
             folder_key.back() == ':'));
}

// Forgets the folders once the program has looked at its keys since they were noted.
DeadFolders& current() {
    DeadFolders& d = dead();
    if (d.look != keyboard().looks()) d = {{}, keyboard().looks()};
    return d;
}

}  // namespace

std::string folder_holding(const std::string& dos_path) {
    const size_t at = dos_path.find_last_of("\\/:");
    if (at == std::string::npos) return "";
    return dos_path.substr(0, at + 1);
}

void note_dead_folder(const std::string& dos_folder) {
    current().folders.emplace_back(folder_key(dos_folder), Steady::now());
}

bool known_dead_folder(const std::string& dos_path) {
    const DeadFolders& d = current();
    if (d.folders.empty()) return false;
    const std::string key = folder_key(dos_path);
    const auto since = Steady::now() - std::chrono::duration_cast<Steady::duration>(
                                           std::chrono::duration<double>(kBoundedOpenSeconds));
    for (const auto& [folder, noted] : d.folders)
        if (noted > since && lies_in(key, folder)) return true;
    return false;
}

}  // namespace con
