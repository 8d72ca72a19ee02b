/*
 * Returns receive's single State, held in the console's state registry.
 */
#include "receive/state.h"

#include "console/state_registry.h"

namespace receive {

State& state() { return con::registered_state<State>(); }

}  // namespace receive
