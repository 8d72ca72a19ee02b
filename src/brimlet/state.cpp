/*
 * Returns the program-wide State kept in the console's state registry.
 */
#include "brimlet/state.h"

#include "console/state_registry.h"

namespace brimlet {

State& state() { return con::registered_state<State>(); }

}  // namespace brimlet
