/*
 * The monitor's single State lives in the console's state registry, and state() hands that object
 * to every caller.
 */
#include "monitor/state.h"

#include "console/state_registry.h"

namespace monitor {

State& state() { return con::registered_state<State>(); }

}  // namespace monitor
