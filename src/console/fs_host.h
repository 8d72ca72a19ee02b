// Host-level helpers shared by the file, path and command-interpreter code of the console
// (not for use above the platform layer).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/file_identity.h"
#include "console/files.h"
#include "console/unique_fd.h"

struct stat;

namespace con {

// The identity of the file that `st` describes.
FileIdentity identity_of(const struct stat& st);

// The folder as a directory listing names it: its DOS form by the drive table, else its
// "\\HOST\SHARE\..." form, else the host path with backslashes.
std::string listing_form(const std::string& host_folder);

// The console error for a failed system call on `host`: errno mapped, with a missing file
// in a missing folder reported as "Path not found".
int host_error(int e, const std::string& host);

// pread until `size` bytes or the end of the file; the bytes read, or -1 (errno set).
// Counts the system calls in *calls when given.
ssize_t read_fully_at(int fd, char* buf, size_t size, off_t offset, long long* calls = nullptr);

// Writes all of `data` at the current position; false (errno set) on failure.
bool write_fully(int fd, const char* data, size_t size);

// fsync of `fd`, retried when interrupted; a file that cannot be synced (a device, a pipe)
// counts as synced. Returns 0 or the errno.
int sync_fd(int fd);
// fsync of the file `host`. Returns 0 or the errno.
int sync_host_file(const std::string& host);
// Syncs the folder that holds `host`, so that a name just created or renamed there
// survives a power cut. Returns 0 or the errno.
int sync_folder_of(const std::string& host);

// A name for a temporary file in the same folder as `host`, unique to this process.
std::string temp_beside(const std::string& host);
// Writes `content` into a new temporary file beside `host` (`tmp` names it); returns 0 or an
// error number, and leaves no temporary then. `durable`: the content is on the disk before
// the file is closed.
int write_temp(const std::string& host, std::string_view content, std::string& tmp, bool durable);
// The folder part of `host` ("." when it has none).
std::string parent_folder_of(const std::string& host);

// ---- the list of renames of a copy set (temporaries.cpp) ----
// One line of the list, by names in the list's own folder.
struct ListedRename {
    std::string from;    // a temporary of the owner put in place as `to`; "" removes `to`
    std::string to;      // a plain name
    std::string backup;  // a temporary holding the old `to` until the set is whole; "" none
};
std::string rename_list_text(const std::vector<ListedRename>& renames);
struct RenameListRun {
    int renamed = 0;
    int failed = -1;  // the line whose change could not be made (its errno in `error`)
    int error = 0;
    bool removed = false;           // every change made and synced, backups and list removed
    std::vector<std::string> kept;  // names the kept list still needs
};
// Carries out the list of renames at host path `list` in order, as far as it goes: lines
// that move anything but the owner's temporaries onto plain names are passed over, a
// temporary already gone counts as put in place. A target is looked at when the list is read,
// and a change is made only while it is still that file: one saved since stays, its line
// counts as made and its copy goes with the backups (a target that can no longer be looked
// at as it was fails its line with EIO). Once every change is made and the folder synced,
// the backups go and then the list, durably. A list that cannot be read fails at line 0.
RenameListRun run_rename_list(const std::string& list, const std::string& owner);

// The descriptor and host path of the file open under `number`; false when none is open
// there (or a NoCreate file that is still missing).
bool open_file_host(int number, int& fd, std::string& host);

// ---- an open by number in its steps (files.cpp); the bounded open runs the host's open on
// a worker and binds what it hands back ----

// What an input or record open does with a file that answers only when another process
// does (a FIFO without a writer): AtOnce does not wait (O_NONBLOCK, cleared after the open)
// and the binding refuses what opened; Waits waits as the system call does, where nobody
// waits for the worker longer than its bound.
enum class OpenWait { AtOnce, Waits };

struct HostOpen {
    UniqueFd fd;
    int error = 0;         // when fd is none: the console error of the open
    bool created = false;  // a record open made the file
    bool regular = true;   // what the descriptor is (as far as fstat tells)
    bool folder = false;
};

// 0, or the error of opening `number` in `mode` before any name is looked at (number out of
// range, already open, a bad record length).
int open_request_error(int number, OpenMode mode, int record_length);
// Opens the host file as file_open would, without the file table (any thread). `access`
// counts for record files only.
HostOpen open_host_file(const std::string& host, OpenMode mode, Access access, Create create,
                        OpenWait wait = OpenWait::AtOnce);
// Takes `opened` under `number` as file_open does after its open (a file that only reads is
// closed off the calling thread then, see file_close): a failed open, a missing
// NoCreate record file (bound as reading zero bytes), and what the mode does not take (error
// 75: input and record files must be regular files, output files no folders; the descriptor
// is closed). Failures raise at "OPEN `path`" and return false.
bool bind_open_file(int number, const std::string& path, const std::string& host, OpenMode mode,
                    int record_length, Access access, Create create, HostOpen opened);

// Every bounded close (a file that file_open_bounded opened for reading only, the update
// lock's anchor) is made by its folder's queue thread (folder_queue.h). At most
// kMaxWaitingCloses closes wait in one folder whose close has not returned for 2 s (its share
// stopped answering): while they do, the bounded open refuses that folder's files with error
// 71 at once, so the descriptors held by a dead share stay few.
inline constexpr int kMaxWaitingCloses = 32;
// anchor_try_lock (files.h) in its steps: the lock of the anchor at the host path `host`, and
// what an anchor whose name cannot be resolved gives (said once on standard error).
ByteLock host_anchor_try_lock(const std::string& host, UniqueFd& holder);
ByteLock unresolved_anchor(const std::string& path);

// Whole-file operations on host paths. Each returns 0 or the console error number.
int host_read_all(const std::string& host, std::string& out);
// Whether `host` is a regular file that holds `text` and nothing else (never waits on a FIFO).
bool host_file_holds(const std::string& host, std::string_view text);
// host_replace: `*made`, when given, is the file it put in place (none when it failed).
int host_replace(const std::string& host, std::string_view content,
                 std::optional<FileIdentity>* made = nullptr);
int host_create_exclusive(const std::string& host, std::string_view content, bool* existed);
int host_copy(const std::string& from, const std::string& to);

// file_identity (files.h) of a host path.
std::optional<FileIdentity> host_file_identity(const std::string& host);
// The look of file_look (files.h) at the host name `host`.
IdentityLook host_file_look(const std::string& host);

}  // namespace con
