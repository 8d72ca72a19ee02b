// The data-file opener and closer with the update lock.
//
// OpenDataFile opens DataPath + base + extension under a file number in one of four modes;
// mode 4 with a data folder first takes the update lock: a lock file beside the data file
// holding the quoted word STOP. The lock is taken atomically (the lock file is created only
// when it does not exist yet); while another station's lock file holds STOP the opener
// re-reads it every few clock ticks, and after 5.0 seconds on that one lock file (a lock
// file written anew starts the count again) takes it over by writing a new lock file in
// its place. CloseDataFile closes the file and deletes the lock file, but only the one this
// process wrote and only while it is still that file, so that a station whose lock was
// taken over cannot release its successor's lock. Every way out of the program releases
// the locks still held.
//
// Among the suite's own stations the lock file alone cannot tell a live holder from a dead
// one. So while a station holds an update lock, however it got it, it also holds an
// open-file-description lock on the first byte of an anchor file beside the lock file (one
// per lock file, made once empty and never written, replaced or deleted). A take-over
// needs that anchor: while another station holds it, that station is alive and its lock
// is never taken over; the open then fails at once or after at most 5 seconds more
// (LiveHolder). Where the folder places no such lock, the take-over is made as without it.
// A register sees only the lock file, its content and the 5-s take-over.
//
// Without a data folder no lock file is written: mode 4 locks the open file itself, one
// byte beyond any record (kOpenLockOffset), so that readers and writers of the real bytes
// (the register program's included) are never held up, on a local disk or a share. A
// station waits for another's lock at most 5.0 seconds, then goes on without it; once the
// lock is granted the open file must still be the file of that name, else it is opened
// again. Closing the file (CloseDataFile) releases the lock.
#pragma once

#include <optional>
#include <string>

#include "console/file_identity.h"
#include "console/files.h"

namespace common {

// The 8 bytes of a held lock file: "STOP" in double quotes and CR LF.
inline constexpr char kLockContent[] = "\"STOP\"\r\n";
// How long a station waits for another station's lock before it takes the lock over.
inline constexpr double kLockWaitSeconds = 5.0;
// Pause between two reads of a held lock file; the longest pause between two tries of a
// held open lock, whose pauses start at kOpenLockFirstPause and double.
inline constexpr double kLockPollSeconds = 0.05;
inline constexpr double kOpenLockFirstPause = 0.001;
// How long after writing a lock file in place of another a station looks at it once more
// before it goes on (a register that took the lock over at the same moment wrote over it).
inline constexpr double kLockRecheckSeconds = 0.1;
// The byte that the lock of a mode-4 open without a data folder covers.
inline constexpr long long kOpenLockOffset = 0x7FFFFFFF;

// The base actually used: `base`, or DataFileName when `base` is empty.
std::string DataFileBase(const std::string& base);
// DataPath + base + extension.
std::string DataFilePath(const std::string& extension, const std::string& base);
// "_" and characters 2 to 8 of the base; when the base holds a backslash, of the part after
// the first backslash ("MYSTORE" -> "_YSTORE", "MYSTORE\MYSTORE" -> "_YSTORE", "X" -> "_").
std::string LockName(const std::string& base);
// DataPath + LockName(DataFileBase(base)) + extension: always in the data folder itself.
std::string LockFilePath(const std::string& extension, const std::string& base);
// The anchor file beside that lock file: DataPath + ".anchor." + lock name + extension.
std::string AnchorFilePath(const std::string& extension, const std::string& base);

// What mode 4 does when the lock it waits for is held by a live station of this suite.
enum class LiveHolder {
    EndWait,   // the open fails at once (the kitchen ends its pass; the next one tries again)
    WaitMore,  // it waits at most kLockWaitSeconds more for the lock, then fails (a save)
};

// Opens the data file under `file_number`. Modes (every open shares reading and writing):
//   1 (and 0, 5 and above): record file of `record_length`; read-only with a data folder;
//   2: text output; 3: text input (the file must exist);
//   4: record file, read and write; with a data folder the update lock is taken first,
//      without one the open is locked (above);
//   below 0: error 5 is raised under the caller's handler, then as mode 1.
// `create` says whether a missing record file is created (register files that are only
// read pass NoCreate: a missing one then reads as zero bytes and is not left behind).
// Mode 4 always returns with no error handler armed. Failures of the lock steps and of the
// locked open go to the silent handler (ErrorFlag = 1); a lock that a live station holds
// is given up with error 70 (Permission denied), at once or after `live`'s wait. The other
// modes leave failures to the caller's handler. Returns whether the data file is open
// under `file_number`.
bool OpenDataFile(int file_number, int record_length, int mode, const std::string& extension,
                  const std::string& base, con::Create create = con::Create::Yes,
                  LiveHolder live = LiveHolder::EndWait);

// How the opens of the data folder's files are made (every mode, the lock file's included):
// Bounded (the default, and what a reset of the program's state restores) through the
// console's bounded open, which fails with error 71 ("Disk not ready") when the folder has
// not answered within 2 seconds, so a dead share never freezes the station; Direct at once
// on the calling thread. Without a data folder the files are opened at once either way.
enum class DataFileReads { Direct, Bounded };
void SetDataFileReads(DataFileReads reads);

// Closes `file_number` and, with a data folder, deletes the lock file of `extension` and
// `base` when this process wrote it in a mode-4 open and it is still the file it wrote (a
// delete that fails, or is not made in time, is tried again at this process's next release,
// its next take of that lock and its exit). With a data folder it returns with no error
// handler armed.
void CloseDataFile(int file_number, const std::string& extension, const std::string& base);

// Closes `file_number` and lets the lock of `extension` and `base` go without deleting its
// lock file, which goes on holding STOP: a lock taken over from a holder that may still be
// writing (a register that stopped, or one that is only slow) is given back to it, to delete
// when it is done, or to be taken over by the next one after its 5 seconds. The anchor is
// kept or let go as KeepDataLockAnchor said. Without a data folder it only closes the file.
void HandBackDataLock(int file_number, const std::string& extension, const std::string& base);

// Deletes every lock file this process still holds and lets every anchor go, the kept ones
// too, then tries again the delete of each lock file of this process that an earlier release
// left (its delete failed or was not made in time) while it is still the file written (the
// exit hook; tests).
void ReleaseAllDataLocks();
// Number of lock files this process holds (tests).
int HeldDataLockCount();

// The identity of the lock file of `extension` and `base` as this process wrote it, while it
// holds that lock and could look at the file it wrote; else none.
std::optional<con::FileIdentity> HeldDataLockIdentity(const std::string& extension,
                                                      const std::string& base);

// Whether the lock of `extension` and `base` that this process holds is still the lock file
// it wrote (a register takes a lock over after 5 seconds, also from a station that is only
// slow). Looks at the file; raises nothing.
bool DataLockStillHeld(const std::string& extension, const std::string& base);

// Takes the lock of `extension` and `base` again after it was taken over from this process,
// which still holds it with its anchor: waits as a mode-4 open does while the lock file
// holds STOP (reading it through the free `file_number`), at most 5 seconds on one lock file,
// then writes its own. The anchor is kept all the while, so no station of ours takes the
// lock meanwhile. True at once while the lock is still this process's; false when this
// process does not hold it, or the lock file could not be written: it then stays noted as
// held with its anchor (never deleted as ours), and CloseDataFile lets the anchor go.
bool RetakeDataLock(int file_number, const std::string& extension, const std::string& base);

// Whether the lock of `extension` and `base` that this process holds was taken over from
// another holder: got, in its mode-4 open or its last RetakeDataLock, by writing over a lock
// file that held STOP for the whole wait (a register that stopped, or one still writing).
// False for a lock made where there was none or over one that read as free, and when no lock
// is held (without a data folder there is none).
bool DataLockTakenOver(const std::string& extension, const std::string& base);

// Whether the anchor of the lock of `extension` and `base` outlives the lock's release. Kept
// (`keep`, said while the lock is held), CloseDataFile deletes the lock file as ever but keeps
// the anchor, so that no station of ours takes that lock (a register still does, as ever);
// the next mode-4 open of this process takes the lock with that anchor, which stays kept
// through that hold and its release until this is said again without `keep`. Not kept
// (said while held, or after the release to let a kept anchor go at once), the anchor goes
// with the lock. A reset of the program's state and the way out of the program let every
// kept anchor go, as they release the locks.
void KeepDataLockAnchor(const std::string& extension, const std::string& base, bool keep);
// Whether the anchor of that lock is kept: past the release of the lock held now, or while
// the lock itself is not held.
bool DataLockAnchorKept(const std::string& extension, const std::string& base);

// Takes the lock file of `extension` and `base` as held by this process when it is still the
// file of `identity` (a lock that this station wrote before it was ended, found again at the
// next start): CloseDataFile and the exit hook then delete it as one this process wrote.
// The adopted lock holds the anchor as a taken one does (the one this process kept, which
// stays kept, when there is one). False, and nothing held, when the
// lock file is missing or another file, or another live station holds the anchor.
bool AdoptDataLock(const std::string& extension, const std::string& base,
                   const con::FileIdentity& identity);

}  // namespace common
