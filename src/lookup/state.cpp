/*
 * Gives the program one State object, kept by the console's state registry.
 */
#include "lookup/state.h"

#include "console/state_registry.h"

namespace lookup {

State& state() { return con::registered_state<State>(); }

}  // namespace lookup
