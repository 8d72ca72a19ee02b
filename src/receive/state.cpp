#include "receive/state.h"

namespace receive {

State& state() {
    static State s;
    return s;
}

}  // namespace receive
