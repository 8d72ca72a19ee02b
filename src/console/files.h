// Files by number, as the programs use them. Names are DOS paths (dospath.h). Every open
// shares reading and writing with other processes; the only byte-range lock is the one a
// caller takes with file_try_lock.
// Every failing operation goes through raise_error() and returns false (or an empty value),
// so the armed handler decides what happens and the program goes on.
#pragma once

#include "console/file_identity.h"
#include "console/unique_fd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace con {

enum class OpenMode {
    Input,   // text input; the file must exist (error 53 otherwise)
    Output,  // text output; created, or emptied when it exists
    Append,  // text output at the end; created when missing
    Random,  // record file of fixed-length records
};

enum class Access { ReadWrite, Read, Write };

// Whether a missing record file is created by the open. Files this suite owns are created
// (the record-file convention). An open that only reads a file the register system owns
// (store file, stock table and index, category file, gift-card file) passes NoCreate: the
// open succeeds, the file reads as zero bytes and nothing is left behind.
enum class Create { Yes, NoCreate };

constexpr int kMaxFileNumber = 255;

// Opens `path` under `number` (1-255). A number already open: error 55. Returns success.
// Input needs an existing file (error 53). Input and Random take regular files only: a
// folder, a FIFO or a device is error 75, and the open never waits for one to answer. A
// missing Random file is created unless `create` is NoCreate; then it reads as zero bytes
// until a write creates it (a missing folder is error 76 either way). Output and Append
// refuse a folder (error 75). Record operations on a text file or text
// operations on a record file: error 5; a write through Access::Read (or a read through
// Access::Write): error 75.
bool file_open(int number, const std::string& path, OpenMode mode, int record_length = 128,
               Access access = Access::ReadWrite, Create create = Create::Yes);
// Closing a number that is not open is no error. A file that file_open_bounded opened for
// reading only is closed off the calling thread, by a queue of its folder (a close on a share
// that stopped answering waits for it, and holds up only the closes of that folder); the
// number is free at once.
void file_close(int number);
void file_close_all();
bool file_is_open(int number);
// Moves the open file under `from` to the free number `to`, as it stands (nothing closed,
// read or written), so that a caller can keep a file open past the use of its number. False
// when `from` is not open or `to` is out of range or in use; raises no error.
bool file_renumber(int from, int to);

// ---- record files (1-based records) ----
// Reads record `record` into the file's record buffer. Past the end: zero bytes; a short
// last record is zero-filled. Record 0 or negative: error 63.
bool get_record(int number, long record);
// Writes the record buffer as record `record`; past the end extends the file (the gap reads
// as zero bytes).
bool put_record(int number, long record);
// The record buffer (record_length bytes). Fields are slices of it.
std::string& record_buffer(int number);
// Reads / writes one record straight from / into a byte string (record_length bytes;
// shorter data is padded with zero bytes). The record buffer is left alone.
bool read_record(int number, long record, std::string& out);
bool write_record(int number, long record, std::string_view data);
// Records in the file (length / record length, rounded down).
long record_count(int number);
int record_length(int number);
// Sequential reads (record k, then k+1, ...) are served from a read-ahead block of a few
// hundred KB; the block is dropped on any write, close, or non-sequential read, so a plain
// re-read of a record always sees the file as it is now.

// ---- byte ranges of record files ----
// Up to `length` bytes at 0-based `offset` of open record file `number`, one pread loop, never
// from (and dropping) the read-ahead block; fewer at the end of the file, nothing zero-filled.
// A missing NoCreate file gives "". Failures raise (armed handler) and return false; a
// negative offset or a length over 16 MB is error 5.
bool file_read_at(int number, long long offset, size_t length, std::string& out);
// `bytes` at `offset` in one pwrite loop (a few bytes inside a record); past the end extends
// (the gap reads as zero bytes). A missing NoCreate file is created by the write.
bool file_write_at(int number, long long offset, std::string_view bytes);

// Reads `count` records from record `first` into `out` with one read of the file
// (count x record length bytes, zero bytes past the end; a missing NoCreate file reads as
// zero bytes). The record buffer is left alone.
bool read_records(int number, long first, long count, std::string& out);
// Writes `data` as whole records from record `first` with one write of the file (the last
// record padded with zero bytes).
bool write_records(int number, long first, std::string_view data);

// ---- text files ----
// One text item: leading blanks, tabs and line ends skipped; a quoted item without its
// quotes (anything after the closing quote up to the comma or line end is dropped);
// otherwise the text up to a comma or the line end, trailing blanks and tabs dropped. The
// comma or line end is taken. Line ends are CR LF, LF or CR. Nothing left: error 62.
// A failed read leaves `out` as it was.
bool input_item(int number, std::string& out);
// One whole line (without CR LF / LF). At the end: error 62.
bool line_input(int number, std::string& out);
// Writes text; newline adds CR LF.
bool file_print(int number, std::string_view text, bool newline = true);
// Text input: nothing is left to read (a read error counts as the end and is reported by
// the next read). Record file: the last record read lay past the end or was short. Text
// output: always true.
bool file_eof(int number);
// Length in bytes of the open file (0 for a missing NoCreate file).
long long file_length(int number);
// Puts everything written through `number` on the disk (pending text first); when this
// open created the file, its folder is synced too, so the new name survives a power cut.
bool file_sync(int number);
// Whether the open under `number` created the file (a record file that did not exist).
bool file_created(int number);

// ---- locks on open record files ----
enum class ByteLock { Granted, Busy, Unsupported };
// Tries once to lock `length` bytes at `offset` of the file open under `number` for this
// open alone: the lock holds against every other open of the file (other processes, and
// other opens in this one) and is released when the file is closed. Busy: another open
// holds a lock there. Unsupported: no lock can be taken (the file system takes none, or
// nothing is open). Raises nothing.
ByteLock file_try_lock(int number, long long offset, long long length);
// Whether the file open under `number` is still the file of its name: not removed, and the
// name still leads to it (same device and inode). Raises nothing.
bool file_still_named(int number);

// ---- anchor locks (no file number) ----
// Tries once to lock the first byte of the anchor file `path` for an open of its own, which
// `holder` keeps: the lock is held against every other open of the file until `holder` lets
// it go or the process ends. A missing anchor file is made empty; an anchor file is never
// written, replaced or deleted. Granted: `holder` holds the lock. Busy: another open holds
// it. Unsupported: no lock can be placed (the file system takes none, the name is no regular
// file or cannot be opened). A new anchor file is readable and writable by all, whatever the
// umask. Every failure but the file system's answer that it takes no byte-range locks
// (EINVAL, ENOLCK, EOPNOTSUPP) is said once per anchor on standard error: which anchor could
// not be used, and why. Raises nothing.
ByteLock anchor_try_lock(const std::string& path, UniqueFd& holder);

// ---- whole files and folders (no file number) ----
bool file_delete(const std::string& path);
// file_delete, then a sync of the folder, so that the delete is on the disk before a step
// that relies on it. A folder that cannot be synced (nor opened to be synced) fails with its
// error, though the file is gone.
bool file_delete_durable(const std::string& path);
bool file_rename(const std::string& from, const std::string& to);
// Renames the file `from` to `to`, replacing a file of that name in one step, and syncs
// the folder so the new name survives a power cut.
bool file_rename_over(const std::string& from, const std::string& to);
bool dir_make(const std::string& path);
// A file exists when it can be opened for text input: a folder is not a file.
bool file_exists(const std::string& path);
bool dir_exists(const std::string& path);
// Creates `path` holding `content` only when it does not exist yet (atomic). Returns false
// without raising an error when it exists (`*existed` is then set); other failures raise.
bool file_create_exclusive(const std::string& path, std::string_view content,
                           bool* existed = nullptr);
// Replaces `path` atomically by `content` (write a temporary file beside it, sync it, rename
// over, sync the folder), so the new content is on the disk when it returns.
bool file_replace(const std::string& path, std::string_view content);
// Whole-file read (for small files); false and raise on failure.
bool file_read_all(const std::string& path, std::string& out);
// Copies a file in-process to a temporary name beside the target, syncs it, renames it over
// the target and syncs the folder. Raises on failure; the target is untouched then.
bool file_copy(const std::string& from, const std::string& to);
// Size in bytes, -1 when missing.
long long file_size(const std::string& path);
// Cuts the existing file `path` in place to its first `length` bytes (never longer than it
// is) and syncs it; one call, so no moment leaves it emptied. Raises on failure.
bool file_truncate(const std::string& path, long long length);

// The identity of the regular file `path`; nothing when it is missing, is no regular file
// or the name cannot be mapped. Raises no error.
std::optional<FileIdentity> file_identity(const std::string& path);
// A look at a file by name. Found: a regular file, with its identity. Gone only when the
// system says the name does not exist (ENOENT). Failed otherwise, with the console error: a
// look that failed (a share that stopped answering: EIO, ESTALE, ETIMEDOUT; a folder on the
// way that is no folder), a name that cannot be mapped, no regular file (error 75).
struct IdentityLook {
    enum Kind { Found, Gone, Failed } kind = Failed;
    FileIdentity identity;  // Found
    int error = 0;          // Failed: the console error number
    bool gone() const { return kind == Gone; }
    std::optional<FileIdentity> found() const {
        return kind == Found ? std::optional<FileIdentity>(identity) : std::nullopt;
    }
};
// The look at `path` on the calling thread. Raises no error.
IdentityLook file_look(const std::string& path);

// Resets the file table (tests): closes everything, raising nothing.
void files_reset();

// Read system calls made by files by number so far (tests and benchmarks of the read-ahead).
long long file_read_calls();

}  // namespace con
