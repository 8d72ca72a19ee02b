// The main flow of receive, callable in-process by tests.
#pragma once

namespace receive {

void receive_main();

}  // namespace receive
