// The closes of descriptors of files on shares, off the calling thread: each folder has a
// closer thread of its own, so a close stuck on a share that stopped answering holds up only
// the later closes of that folder. Every bounded close goes through them (a file opened for
// reading by the bounded open, the update lock's anchor, a late call's descriptor); a caller
// that needs the close done (the locks of its open let go) waits for it, at most a bound.
// Not for use above the platform layer.
#pragma once

#include <chrono>
#include <string>

#include "console/unique_fd.h"

namespace con::bounded {

// Hands `fd`, an open of the file `path` (a DOS or host path), to the closer of its folder and
// waits at most `wait` for that close to end. True when it has ended on return (it is made
// here when no closer thread can start); false when it is still out.
bool close_in_folder(UniqueFd fd, const std::string& path,
                     std::chrono::steady_clock::duration wait = {});

// Whether kMaxWaitingCloses closes wait in the folder of `path` behind one that has not
// returned for 2 s (its share stopped answering).
bool closes_pile_up(const std::string& path);

}  // namespace con::bounded
