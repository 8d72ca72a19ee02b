#include "lookup/state.h"

#include "console/state_registry.h"

namespace lookup {

State& state() {
    static State s;
    return s;
}

namespace {
// Program state: as at program start.
[[maybe_unused]] const bool kStateRegistered =
    con::register_state(con::StateGroup::Program, [] { state() = {}; });
}  // namespace

}  // namespace lookup
