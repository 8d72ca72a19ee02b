// The one bounded call of the layer, for its parts that make calls of their own on a share
// (bounded_open.cpp, bounded_number.cpp). Not for use outside the bounded layer.
#pragma once

#include <string>

#include "console/bounded/bounded_call_worker.h"

namespace con::bounded {

// Has the ready thread make `call` on the name of `path` and waits at most
// kBoundedOpenSeconds. True with the answer when it answered; false when it did not (the
// thread is then given up on the path and the next call gets a new one; `folder` is known
// dead for the rest of the key, unless the call waits on a file that answers for itself, a
// FIFO or a device), when the call may not be made now (may_call_on), or when no thread can
// start.
bool call_bounded(const std::string& path, const std::string& folder, HostCall call,
                  CallAnswer& answer);

}  // namespace con::bounded
