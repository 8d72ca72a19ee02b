// The table of given-up calls, by path_key (dospath.h): one entry for one file.
#include "console/bounded_table.h"

#include <map>
#include <mutex>
#include <vector>

#include "console/dospath.h"

namespace con::bounded {

namespace {

struct Table {
    std::mutex mu;
    std::map<std::string, std::vector<std::shared_ptr<const CallOut>>> calls;
    unsigned notes = 0;  // every so many, the calls that are over go from every path
};

constexpr unsigned kSweepEvery = 64;

Table& table() {
    static Table* t = new Table;  // the threads may outlive the statics
    return *t;
}

}  // namespace

void note_call(const std::string& path, std::shared_ptr<const CallOut> call) {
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

void forget_calls() {
    Table& t = table();
    std::lock_guard lock(t.mu);
    t.calls.clear();
}

}  // namespace con::bounded
