// The one question every bounded call, close, delete and read asks first.
#pragma once

#include <string>

namespace con {

// May a call on the file `path` be made now? Not while a call or read of that file (in any
// spelling) is given up and has not ended (given_up_calls.h), while `path` lies on a share
// known dead in this key (dead_shares.h), nor while kMaxWaitingCloses closes wait in
// its folder behind one its share does not answer (folder_queue.h): such a call would only
// wait on the same share, so it fails at once with error 71 (a close is handed to its
// folder's queue and not waited for; a lock file's delete is handed to it and not waited
// for). Program thread.
bool may_call_on(const std::string& path);

// Tests: whether a call or read on `path` that was given up has not ended yet.
bool bounded_given_up_on(const std::string& path);

}  // namespace con
