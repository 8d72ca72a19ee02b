#include "kitchen/state.h"

#include "console/state_registry.h"

namespace kitchen {

State& state() {
    static State s;
    return s;
}

namespace {
// Program state: the kitchen's own variables as at program start.
[[maybe_unused]] const bool kStateRegistered =
    con::register_state(con::StateGroup::Program, [] { state() = {}; });
}  // namespace

}  // namespace kitchen
