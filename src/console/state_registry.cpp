/*
 * Keeps one mutex-guarded list of reset callbacks for each StateGroup. register_state appends to a
 * list. reset_state copies a group's list under the lock and runs the copies after releasing it,
 * so a reset may register state without deadlocking. reset_for_restart runs the program resets
 * first and then puts the screen back to text mode.
 */
#include "console/state_registry.h"

#include <array>
#include <mutex>
#include <vector>

#include "console/pixels.h"
#include "console/screen.h"

namespace con {

namespace {

struct Registry {
    std::mutex mu;
    std::array<std::vector<std::function<void()>>, 3> resets;
};

Registry& registry() {
    static Registry r;
    return r;
}

std::vector<std::function<void()>>& resets_of(Registry& r, StateGroup group) {
    switch (group) {
        case StateGroup::Program: return r.resets[0];
        case StateGroup::Platform: return r.resets[1];
        // Process falls through to the last slot, as does any value outside the enum.
        case StateGroup::Process: break;
    }
    return r.resets[2];
}

}  // namespace

bool register_state(StateGroup group, std::function<void()> reset) {
    // An empty callback is not stored but still returns true, so it can initialise a constant.
    if (!reset) return true;
    Registry& r = registry();
    std::lock_guard lock(r.mu);
    resets_of(r, group).push_back(std::move(reset));
    return true;
}

void reset_state(StateGroup group) {
    std::vector<std::function<void()>> resets;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mu);
        resets = resets_of(r, group);
    }
    for (const auto& reset : resets) reset();
}

void reset_program_state() { reset_state(StateGroup::Program); }

void reset_all_state() {
    reset_state(StateGroup::Program);
    reset_state(StateGroup::Platform);
}

void reset_for_restart() {
    reset_program_state();
    // Runs after the program resets, so it begins from a screen with no program state left.
    screen_mode(kTextScreen);
    Screen& s = screen();
    s.width_set(kMaxColumns, kRows);
    s.screen_page(0, 0);
    s.view_print();
    s.palette_reset();
    s.color_set(7, 0);
}

}  // namespace con
