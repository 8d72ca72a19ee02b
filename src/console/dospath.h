// DOS paths. Names keep their DOS form in memory and in settings files; they are mapped to
// host paths only at the system call:
//   - "\" becomes "/";
//   - a drive letter maps to a folder from CONSOLE_DRIVES ("C=/;F=/srv/pos"; default C=/),
//     a "\\host\share\" prefix to a folder from CONSOLE_SHARES ("\\host\share=/mnt/pos");
//   - a drive-relative name ("C:NAME.TBL") is relative to that drive's current folder (for
//     the working folder's own drive, the working folder; else the drive's root);
//   - a name that starts with "/" is taken as it stands;
//   - each component is matched case-insensitively against what exists; new names keep
//     the case given.
// Wildcards ("*", "?") in a name are a bad file name, never a glob.
// host_path() may be called from any thread; the table is read under a lock.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace con {

struct HostPath {
    std::string path;  // host path (existing components in their real case)
    int error = 0;     // 0, or the console error number (bad file name, path not found ...)
    // The name leads to a file that is neither a regular file nor a folder (a FIFO, a
    // device): a call on it waits on that file, not on the folder that holds it.
    bool own_waits = false;
};

// Maps a DOS path to a host path. Names relative to the working folder stay relative.
// Errors: an empty name, wildcards, control bytes, " < > | or a misplaced ":" give
// err::BadFileName; a drive letter or share that is not mapped, or whose folder is missing,
// gives err::DiskNotReady. A missing file or folder is no error here (the system call that
// follows reports it).
HostPath host_path(const std::string& dos_path);

// Where a DOS name starts on the host, from its text and the drive table alone (no call on
// the disk, so a share that does not answer never holds it up): the folder its drive or share
// prefix maps to ("." for the working folder, "/" for a host path, the drive of the working
// folder taken from the drives' folders as the table gives them) and the rest of the name; or
// the error of a name that cannot be mapped. For the file keys (console/bounded/file_key.h).
struct NameStart {
    std::string base;
    std::string rest;
    int error = 0;
};
NameStart name_start_as_given(const std::string& dos_path);
// The components of a name, "\" or "/" separated, empty ones dropped.
std::vector<std::string> name_components(const std::string& text);
// The working folder as the host gives it, unresolved ("/" when it cannot be had).
std::string working_folder_as_is();

// Joins `name` (one or more components, "\" or "/" separated) onto the host folder
// `host_folder`, matching each component case-insensitively against what exists.
std::string host_join(const std::string& host_folder, const std::string& name);

// The DOS form of a host folder ("C:\WORK\BIN"), by the drive table; empty when no drive
// maps onto it. Relative folders are taken from the working folder.
std::string dos_form(const std::string& host_folder);
// The drive ("C:") of the working folder: the drive whose folder is the longest prefix of
// it; empty when no drive maps onto it.
std::string current_drive();

// Re-reads CONSOLE_DRIVES / CONSOLE_SHARES (tests change them).
void reload_drive_table();
// Sets one mapping directly (tests): letter 'A'..'Z' -> host folder (an empty folder
// removes the mapping).
void map_drive(char letter, const std::string& host_folder);
void map_share(const std::string& unc_prefix, const std::string& host_folder);
// Host folder of a drive letter, if mapped.
std::optional<std::string> drive_folder(char letter);
// The host folders of every drive and share mapping, as the table gives them.
std::vector<std::string> mapped_folders();

}  // namespace con
