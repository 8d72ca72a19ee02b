/*
 * Returns kitchen's State as it is held by the console state registry.
 */
#include "kitchen/state.h"

#include "console/state_registry.h"

namespace kitchen {

State& state() { return con::registered_state<State>(); }

}  // namespace kitchen
