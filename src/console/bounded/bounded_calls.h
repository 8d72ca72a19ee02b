// Calls on files of a share that never hold up the program thread for long: the name's
// resolution (which lists and stats folders) and the call (an open by file number, an
// exclusive create, a look at a folder) run on one worker thread kept ready for them, and
// the program thread waits for the answer until kShareBoundSeconds of real time after the
// share last answered the call (bound.h; every "waited for at most kShareBoundSeconds" below
// counts so). One table
// (given_up_calls.h) holds the paths whose call, or whose bounded read (bounded_reader.h), was
// given up before it ended: while one is, every new call or read on that path fails with
// error 71 at once (may_call_on, refusal.h, asks that, and the other two reasons to refuse). A call
// given up that answers later has what it made undone (the descriptor it opened is closed by
// its folder's queue, folder_queue.h; the file it created deleted) and nothing else it
// met touched. A file on a share that does not answer (a FIFO without a writer stands for one
// in the tests) then fails its open with error 71 instead of freezing the station.
//
// Reads and writes after a successful open go straight to the file, as after file_open.
//
// A call given up makes its share known dead (dead_shares.h): the bounded calls on any file
// of it that follow in the same key fail at once with error 71, as they would after their own
// bound, so that one key waits at most one bound per share after its last answer, whichever of
// its folders its calls touch; the other shares and the local disk go on. One stuck on a file that answers for
// itself (a FIFO, a device) holds up no other file.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "console/file_identity.h"
#include "console/files.h"
#include "console/unique_fd.h"

namespace con {

// file_open, with the open on the worker thread. The descriptor is bound to `number` when
// the open answers within kShareBoundSeconds; otherwise the open fails with error 71 ("Disk
// not ready"), the open is given up (the next open gets another thread) and a descriptor
// that it brings later is closed by its folder's queue. Input and record opens take
// regular files only (error 75), as file_open's do. Failures raise at "OPEN `path`", as
// file_open's do.
bool file_open_bounded(int number, const std::string& path, OpenMode mode, int record_length = 128,
                       Access access = Access::ReadWrite, Create create = Create::Yes);

// file_create_exclusive (files.h), with the name's resolution and the create on the worker,
// waited for at most kShareBoundSeconds: a folder that does not answer fails it with error
// 71 ("Disk not ready"). A file that the create makes after it was given up is
// deleted again by the worker while its name still leads to it, so a lock file or probe made by a create given up
// neither stays nor holds anybody up; a file that such a create finds there (another
// station's) is left alone. A file that exists already: false without an error, `*existed`
// set. A file made: `*made`, when given, is its identity (for file_delete_bounded).
bool file_create_exclusive_bounded(const std::string& path, std::string_view content,
                                   bool* existed = nullptr, FileIdentity* made = nullptr);

// file_create_exclusive_bounded of a scratch file that keeps a witness: a hard link of it
// under the temporary name `witness_name` (temporaries.h's form, for the file's own name)
// beside it, until both are deleted (file_delete_bounded with `*made`). The file holds the
// witness's name, so that the witness is known by what it holds also on a share that numbers
// each name of a link as a file of its own. A program ended in between leaves the two, which
// the start-up sweep knows so as a scratch file of its own and deletes. Where the folder
// takes no hard links an empty file is made without one.
bool file_create_witnessed_bounded(const std::string& path, const std::string& witness_name,
                                   bool* existed, FileIdentity* made);

// file_replace (files.h), with the name's resolution, the temporary's write and sync, its
// rename over `path` and the folder's sync on the worker, waited for at most
// kShareBoundSeconds: a folder that does not answer fails it with error 71 ("Disk not
// ready"). A replace that answers after it was given up has the file it put in
// place deleted again while its name still leads to that very file (a lock file taken over
// by a replace given up holds nobody up); the temporary goes either way, renamed or deleted. Failures raise
// at "OPEN `path`".
bool file_replace_bounded(const std::string& path, std::string_view content);

// dir_exists (files.h), with the look at the folder on the worker: a folder that has not
// answered within kShareBoundSeconds (or whose earlier call is given up) is false with
// error 71 raised; otherwise nothing is raised.
bool dir_exists_bounded(const std::string& path);

// file_look (files.h), with the name's resolution and the look on a thread of its own,
// waited for at most kShareBoundSeconds. Found: a regular file. Gone only when the system
// says the name does not exist (ENOENT). Failed otherwise: no regular file (error 75), a
// name that cannot be mapped or looked at (its error), a folder that has not answered in time
// or whose earlier call on the name is given up (71). Raises no error.
IdentityLook file_look_bounded(const std::string& path);

// anchor_try_lock (files.h), with the name's resolution, the open and the try on the worker,
// waited for at most kShareBoundSeconds. Nothing, with error 71 ("Disk not ready") raised at
// "LOCK `path`", when the folder has not answered in time (or whose earlier call on the name
// is given up, or that is known dead); a lock that the try takes after that is let go by the
// close of the call given up.
std::optional<ByteLock> anchor_try_lock_bounded(const std::string& path, UniqueFd& holder);

// How a delete of file_delete_bounded ended.
enum class DeleteEnd {
    Deleted,   // the file went
    NotThere,  // the name leads to another file, or to none: nothing of this station's is there
    Failed,    // the delete, or the look before it, failed: the file stays
    GivenUp,   // not made in time: it is made in its turn once the share answers
};
// Whether file_delete_bounded waits on a share known dead (a program's exit, after which
// nobody is left to make the delete).
enum class DeleteWait { UnlessDead, EvenWhenDead };

// Deletes the file `path` while its name leads to the file `made` (one this station made),
// through the queue of its folder (folder_queue.h): after every close handed to it before,
// so that the anchor of a lock file, closed just before, is let go before the file goes. The
// file is renamed to a temporary name of this station's own first, looked at there and deleted
// when it is `made`; a file of another's that the rename met is put back under its name,
// never over one made there meanwhile (owed_deletes.h says what is left of the moment). Waited
// for at most kShareBoundSeconds; on a share known dead, or while another call on the name
// is given up, it is handed to the queue but not waited for (unless `wait` says so). A delete
// made after that is made all the same, so that a lock file of this station does not stay
// behind once the share answers. Until the file went (or its name leads to another file or
// none) its delete is owed (owed_deletes.h): one that failed is tried again at the next
// bounded call on its folder, a lock's release and the exit. `witness_name`, when not "", is
// the file's witness beside it (file_create_witnessed_bounded), deleted likewise once the file
// went. Raises no error.
DeleteEnd file_delete_bounded(const std::string& path, const FileIdentity& made,
                              DeleteWait wait = DeleteWait::UnlessDead,
                              const std::string& witness_name = {});

// file_delete_bounded, then, once the file went, a sync of its folder in the same step of the
// folder's queue, so that the delete is on the disk before a step that relies on it. Asks
// may_call_on first: a delete that may not be made now is not made (Failed). Waited for at most kShareBoundSeconds; one that has not ended by then makes its
// folder known dead and is made in its turn once the share answers (GivenUp: the file may
// be there or gone). `synced`: the file went and its folder's sync answered in time and
// succeeded; a delete that went without it is made durable by a later folder_sync_bounded.
// Raises no error.
DeleteEnd file_delete_synced_bounded(const std::string& path, const FileIdentity& made,
                                     bool& synced);

// How a bounded sync of a folder ended.
enum class SyncEnd {
    Synced,   // the folder's names are on the disk
    Failed,   // the sync, or the open of the folder, failed, or it may not be made now
    GivenUp,  // not made in time: it is made in its turn once the share answers
};
// Syncs the folder that holds the file `path` (the names made, renamed or deleted in it made
// durable), through the folder's queue after every call handed to it before (a delete or a
// close), waited for at most kShareBoundSeconds, and asks may_call_on first, as the bounded
// calls do; one that has not answered in time makes its share known dead. Raises no error.
SyncEnd folder_sync_bounded(const std::string& path);

// How a replace of file_replace_synced_bounded ended.
enum class ReplaceEnd {
    Replaced,  // the new file is in place
    NotThere,  // the name leads to another file than `as`, or to none: nothing was replaced
    Failed,    // the temporary, the look or the rename failed, or it may not be made now
    GivenUp,   // not made in time: it is made in its turn once the share answers
};
// Replaces the file `path` by `content` while its name still leads to the file `as`: a
// temporary beside it is written and synced, renamed over it, and the folder synced, all in
// one step of the folder's queue (after every call handed to it before). Asks may_call_on
// first; waited for at most kShareBoundSeconds, and one that has not ended by then makes
// its share known dead. One that answers late is made as one in time would be, its look
// made when it runs: it is never undone (the file it replaced is gone by then), and a name
// that no longer leads to `as` keeps its file and the temporary goes. `synced`: the new file
// is in place and its folder's sync answered in time and succeeded. Raises no error.
ReplaceEnd file_replace_synced_bounded(const std::string& path, std::string_view content,
                                       const FileIdentity& as, bool& synced);

// How a rename of file_rename_synced_bounded ended.
enum class RenameEnd {
    Renamed,   // the file has its new name
    NotThere,  // the name leads to another file than `as`, or to none: nothing was renamed
    Failed,    // the look or the rename failed (the file keeps its name), or it may not be made
    GivenUp,   // not made in time: it is made in its turn once the share answers
};
// Renames the file `path` to `to`, a name in the same folder that nobody else uses, while
// `path` still leads to the file `as` (never over a file of that name), then syncs the
// folder, all in one step of the folder's queue (after every call handed to it before).
// Asks may_call_on first; waited for at most kShareBoundSeconds, and one that has not ended
// by then makes its share known dead and is made in its turn, its look made when it runs.
// `synced`: renamed, and its folder's sync answered in time and succeeded. `error`, when
// Failed: the rename's console error (a share that refuses to rename a file another program
// holds open answers so). Raises no error.
RenameEnd file_rename_synced_bounded(const std::string& path, const std::string& to,
                                     const FileIdentity& as, bool& synced, int* error = nullptr);

// Cuts the file `path` in place to its first `length` bytes (opened for reading and writing,
// as shares that grant no write-only open of a file others hold open want it) and syncs it,
// while its name still leads to the file `as`, in one step of the folder's queue; waited for
// at most kShareBoundSeconds, and one that has not ended by then makes its share known dead
// and is still made, only on that file. True when it was cut and synced in time. Raises no
// error.
bool file_cut_synced_bounded(const std::string& path, long long length, const FileIdentity& as);

// Closes `fd`, an open of `path` that only read or held a byte-range lock, through the queue
// of its folder (folder_queue.h), and waits at most kShareBoundSeconds for the close: the
// locks of its open are let go when the close ends, so a close that answers has let them go
// on return. One that does not answer in time is left to the folder's queue (the open's locks go when
// the share answers) and makes its share known dead (dead_shares.h); a close that may not be
// made now (may_call_on: its share known dead, its closes piled up) is not waited for. Raises
// no error.
void close_bounded(UniqueFd fd, const std::string& path);

}  // namespace con
