// The table of given-up calls, by path_key (file_key.h): one entry for one file.
#include "console/bounded/given_up_calls.h"

#include <map>
#include <mutex>
#include <vector>

#include "console/bounded/file_key.h"

namespace con::bounded {

namespace {

struct Table {
    std::mutex mu;
    std::map<std::string, std::vector<std::shared_ptr<const GivenUpCall>>> calls;
    // Calls on a whole folder (the start-up sweep's), by folder_text.
    std::map<std::string, std::vector<std::shared_ptr<const GivenUpCall>>> folders;
    unsigned notes = 0;  // every so many, the calls that are over go from every path
};

constexpr unsigned kSweepEvery = 64;

Table& table() {
    static Table* t = new Table;  // the threads may outlive the statics
    return *t;
}

// A folder's key without its closing separator, so that a folder named with or without one,
// and the folder part of each file's path in it, are one text.
std::string folder_text(std::string key) {
    while (!key.empty() && key.back() == '\\') key.pop_back();
    return key;
}

// Whether a call on the whole folder holding `path`, or on `path` as a folder, is out.
bool folder_given_up(Table& t, const std::string& path) {
    if (t.folders.empty()) return false;
    for (const std::string& key : {folder_text(folder_key(path)), folder_text(path_key(path))}) {
        const auto found = t.folders.find(key);
        if (found == t.folders.end()) continue;
        // A sweep's call is given up until it is over.
        std::erase_if(found->second, [](const auto& c) { return c->is_over(); });
        if (found->second.empty()) t.folders.erase(found);
        else return true;
    }
    return false;
}

}  // namespace

void note_given_up_folder(const std::string& folder, std::shared_ptr<const GivenUpCall> call) {
    Table& t = table();
    std::lock_guard lock(t.mu);
    auto& calls = t.folders[folder_text(path_key(folder))];
    std::erase_if(calls, [](const auto& c) { return c->is_over(); });
    calls.push_back(std::move(call));
}

void note_given_up(const std::string& path, std::shared_ptr<const GivenUpCall> call) {
    Table& t = table();
    std::lock_guard lock(t.mu);
    if (++t.notes % kSweepEvery == 0) {
        for (auto it = t.calls.begin(); it != t.calls.end();) {
            std::erase_if(it->second, [](const auto& c) { return c->is_over(); });
            it = it->second.empty() ? t.calls.erase(it) : std::next(it);
        }
    }
    auto& calls = t.calls[path_key(path)];
    std::erase_if(calls, [](const auto& c) { return c->is_over(); });
    calls.push_back(std::move(call));
}

bool given_up_on(const std::string& path) {
    Table& t = table();
    std::lock_guard lock(t.mu);
    if (folder_given_up(t, path)) return true;
    const auto found = t.calls.find(path_key(path));
    if (found == t.calls.end()) return false;
    bool out = false;
    std::erase_if(found->second, [&](const auto& c) {
        if (c->is_given_up()) out = true;
        return c->is_over();
    });
    if (found->second.empty()) t.calls.erase(found);
    return out;
}

void forget_given_up() {
    Table& t = table();
    std::lock_guard lock(t.mu);
    t.calls.clear();
    t.folders.clear();
}

}  // namespace con::bounded
