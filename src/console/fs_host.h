// Host-level helpers shared by the file, path and command-interpreter code of the console
// (not for use above the platform layer).
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace con {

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

// The descriptor and host path of the file open under `number`; false when none is open
// there (or a NoCreate file that is still missing).
bool open_file_host(int number, int& fd, std::string& host);

// Whole-file operations on host paths. Each returns 0 or the console error number.
int host_read_all(const std::string& host, std::string& out);
int host_replace(const std::string& host, std::string_view content);
int host_create_exclusive(const std::string& host, std::string_view content, bool* existed);
int host_copy(const std::string& from, const std::string& to);

}  // namespace con
