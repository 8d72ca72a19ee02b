// The one bounded call of the layer, for its parts that make calls of their own on a share
// (bounded_open.cpp, bounded_number.cpp). Not for use outside the bounded layer.
#pragma once

#include <string>

#include "console/bounded_worker.h"

namespace con::bounded {

// What a call does in a folder known dead, or on a name whose earlier call is given up:
// Refused fails at once; Started is made all the same and not waited for (a delete that is to
// happen once the share answers).
enum class WhenDead { Refused, Started };

// Has the ready thread make `call` on the name of `path` and waits at most
// kBoundedOpenSeconds. True with the answer when it answered; false when it did not (the
// thread is then given up on the path and the next call gets a new one; `folder` is known
// dead when the call still waited on the name's resolution), while an earlier call on the
// path is given up or `folder` is known dead (as `when_dead` says), or when no thread can
// start.
bool call_bounded(const std::string& path, const std::string& folder, HostCall call,
                  CallAnswer& answer, WhenDead when_dead = WhenDead::Refused);

}  // namespace con::bounded
