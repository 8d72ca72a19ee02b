// The one registry of the files this station must delete once their share answers: a lock
// file whose delete failed or is still out, a probe's scratch file (with its witness), a file
// that a call given up created when it answered late. Each is kept with the identity it had
// as made and only that very file is deleted: the delete renames the name to a temporary name
// of this station's own (temporaries.h's form), an atomic call that moves what the name holds
// at the instant the share makes it, then looks there, where no other station writes, and
// deletes the file when it is the one made. A file of another's that the rename met (made in
// its place while the rename was on its way) is put back under the name without replacing a
// file made there since (a rename that replaces nothing, else a hard link, else a rename after
// a look that finds the name free), and the one it met goes when the name is taken again.
// What is left of the moment: from the rename to the put-back (its answer, the look and the
// put-back; the whole outage when the share stops in between) the name is free, and a station
// or register that takes it then holds it beside the other; where the folder has neither a
// rename that replaces nothing nor hard links, one made between the look and the rename is
// replaced; a program killed before the put-back leaves the file under its temporary name, for
// the start-up sweep; and on a share that numbers each name of a link apart the put-back by a
// link gives the file another identity, so that its station's release leaves it for the
// 5-second take-over. A delete owed that is not out is tried again at one set of moments: the
// next bounded call on a file of its folder (call_bounded), the release of an update lock, and
// the program's exit (run_exit_hooks, runtime.h); one renamed aside is owed there. It is owed
// no more once the file went, or its name leads to another file or to none. Any thread; the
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
// waits one bound per share that stopped answering. One given up while it still waited behind
// an earlier step of its folder (folder_queue.h) makes nothing known dead: that step's own
// caller tells. DeleteWait::UnlessDead leaves those on
// which a call may not be made now (may_call_on); EvenWhenDead (the exit, after which nobody
// is left to make them) tries every one, those still out too (the try goes behind the delete
// out, and the wait is for both). Raises no error.
void settle_owed_deletes(DeleteWait wait = DeleteWait::UnlessDead);
// settle_owed_deletes(UnlessDead) of the deletes owed in the folder that holds `dos_path`.
void settle_owed_deletes_in_folder(const std::string& dos_path);

// Whether a delete of the file made as `dos_path` (any spelling) is owed, out or not, under its
// name or renamed aside.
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
// unlink), on the calling thread: the delete of a file that registers write
// (file_delete_synced_bounded, the kitchen's transfer file), which keeps its name, since one
// renamed aside by a station killed before its put-back would take the registers' orders with
// it; the moment between the look and the unlink is its caller's to weigh.
DeleteEnd delete_if_still(const std::string& host, const FileIdentity& made);
}  // namespace bounded

}  // namespace con
