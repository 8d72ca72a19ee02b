/*
 * Holds the shared variables and the program's disk-error handler in function-local statics. It
 * registers a reset of both as program state, and arms or disarms the console's error handlers.
 */
#include "common/shared.h"

#include "console/errors.h"
#include "console/state_registry.h"

namespace common {

namespace {
std::function<void(int)>& disk_handler() {
    static std::function<void(int)> h;
    return h;
}
}  // namespace

Shared& shared() {
    static Shared s;
    return s;
}

namespace {
// Program state: the shared variables as at program start, no disk-error handler.
[[maybe_unused]] const bool kStateRegistered = con::register_state(con::StateGroup::Program, [] {
    shared() = {};
    disk_handler() = nullptr;
});
}  // namespace

void arm_silent_handler() { con::arm_silent(&shared().ErrorFlag); }

void arm_disk_error_handler() {
    // Without an installed handler, a failure falls back to setting ErrorFlag silently.
    if (disk_handler()) con::arm_handler(disk_handler());
    else arm_silent_handler();
}

void disarm_handlers() { con::disarm_handler(); }

void set_disk_error_handler(std::function<void(int code)> handler) {
    disk_handler() = std::move(handler);
}

}  // namespace common
