// The one registry of the files this station must delete once their share answers: a lock
// file whose delete failed or is still out, a probe's scratch file (with its witness), a file
// that a call given up created when it answered late. Each is kept with the identity it had
// as made and is deleted only while its name still leads to that very file: one that another
// station made under the name meanwhile stays. A delete owed that is not out is tried again at
// one set of moments: the next bounded call on a file of its folder (call_bounded), the
// release of an update lock, and the program's exit (run_exit_hooks, runtime.h). It is owed no
// more once the file went, or its name leads to another file or to none. Any thread; the
// moments are the program thread's.
#pragma once

#include <cstddef>
#include <string>

#include "console/bounded/bounded_calls.h"
#include "console/file_identity.h"

namespace con {

// Tries every delete owed that is not out, each through the queue of its folder, waited for
// as a bounded call is (one bound after its share last answered it). One that has not ended
// then makes its share known dead, and the others on that share are not waited for: a try
// waits one bound per share that stopped answering. DeleteWait::UnlessDead leaves those on
// which a call may not be made now (may_call_on); EvenWhenDead (the exit, after which nobody
// is left to make them) tries every one, those still out too (the try goes behind the delete
// out, and the wait is for both). Raises no error.
void settle_owed_deletes(DeleteWait wait = DeleteWait::UnlessDead);
// settle_owed_deletes(UnlessDead) of the deletes owed in the folder that holds `dos_path`.
void settle_owed_deletes_in_folder(const std::string& dos_path);

// Whether a delete of `dos_path` (any spelling) is owed, out or not.
bool delete_owed(const std::string& dos_path);
// How many deletes are owed.
std::size_t owed_delete_count();

namespace bounded {
// The file `path` (a DOS name), with the witness `witness_name` beside it when not "", that a
// call given up made as `made`: owed, and handed to its folder's queue at once; waits at most
// one bound for it. For the undo of a late answer (bounded_call_worker.cpp).
void owe_late_creation(const std::string& path, const FileIdentity& made,
                       const std::string& witness_name);
// Forgets every delete owed (a reset of the platform's state).
void forget_owed_deletes();
// The delete of the file at the host path `host` while it is still `made` (one look, then the
// unlink), on the calling thread: the one identity-checked delete of the layer.
DeleteEnd delete_if_still(const std::string& host, const FileIdentity& made);
}  // namespace bounded

}  // namespace con
