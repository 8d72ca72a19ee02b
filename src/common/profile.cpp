#include "common/profile.h"

#include "console/state_registry.h"

namespace common {

Profile& profile() {
    static Profile p;
    return p;
}

namespace {
// Program state: the default options.
[[maybe_unused]] const bool kStateRegistered =
    con::register_state(con::StateGroup::Program, [] { profile() = {}; });
}  // namespace

}  // namespace common
