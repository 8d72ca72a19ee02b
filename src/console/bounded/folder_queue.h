// The folders' queues: the closes of descriptors of files on shares, and the calls that must
// follow them, off the calling thread. Each folder has a queue with a thread of its own that
// makes what it is handed in the order it was handed (a close, then the delete after it, or
// the undo of a call given up), so a close stuck on a share that stopped answering holds up
// only the later steps of that folder. Every bounded close goes through them (a file opened
// for reading by the bounded open, the update lock's anchor, the descriptor of a call given
// up), and so does the delete of a lock file; a caller that needs its step done (the locks of
// its open let go, the file gone) waits for it, at most a bound. Not for use above the
// platform layer.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "console/unique_fd.h"

namespace con::bounded {

// How a step handed to a folder's queue ended for its caller.
enum class StepEnd {
    Made,     // made on return (here, when no queue thread can start)
    GivenUp,  // not made yet: handed without a wait, or the share stopped answering the step's
              // own calls (the share is then not answering this program)
    Behind,   // not made yet: when the wait ended it still waited behind an earlier step
              // that the share had not answered for the wait (a call held up on one file, or a
              // share that stopped answering: that step's own caller tells)
};

// Hands `fd`, an open of the file `path` (a DOS or host path), to its folder's queue and
// waits at most `wait` for that close to end.
StepEnd close_in_folder(UniqueFd fd, const std::string& path,
                        std::chrono::steady_clock::duration wait = {});

// Hands `call` (which makes its own calls on the file `path`) to its folder's queue,
// after every close and call handed to it before, and waits at most `wait` for it. One not
// made on return is in the table of calls given up (given_up_calls.h) under `path` until it
// has run.
StepEnd call_in_folder(std::function<void()> call, const std::string& path,
                       std::chrono::steady_clock::duration wait);

// Whether kMaxWaitingCloses closes wait in the folder of `path` behind one that has not
// returned for 2 s (its share stopped answering).
bool queue_piles_up(const std::string& path);

}  // namespace con::bounded
