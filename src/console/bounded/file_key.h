// The keys by which the shared-folder layer knows a file or a folder whatever its spelling:
// "F:\POS\X", "\\REG1\C:\POS\X", ".\X" and "..\POS\X" are one key when they map to one host
// file. The table of calls given up, the dead shares and the folders' queues are keyed so.
#pragma once

#include <string>

namespace con {

// The one name of the file (or folder) that `dos_path` names, whatever its spelling: the host
// path its drive or share prefix maps to (a relative name taken from the working folder, ""
// for the working folder itself), "." and ".." folded, upper case, "/" separators, no trailing
// separator. It is made from the text and the drive table alone, with no call on the disk, so
// a share that does not answer never holds it up (and a link on the way is not followed: a
// folder reached through a link and by its own name are two keys). A name that cannot be
// mapped (an unmapped drive or share, a bad name) keys as its DOS text, upper case with "\"
// separators. Any thread.
std::string path_key(const std::string& dos_path);
// The key of the folder that holds `dos_path`: path_key without its last component.
std::string folder_key(const std::string& dos_path);
// Whether the key `key` is the folder key `folder` or lies below it.
bool key_lies_in(const std::string& key, const std::string& folder);

// The key of the share that the file or folder `dos_path` lies on, from the text, the drive
// table and the table of mounts as last read (share_mounts.h), with no call on the disk: the
// mount point of the file system on another machine that it lies on (NFS, SMB, FUSE ...);
// else the folder of the drive or share mapping it lies under (CONSOLE_DRIVES,
// CONSOLE_SHARES), the innermost, but a mapping of the host's root (C: by default); else ""
// (the local disk, or a name that cannot be mapped).
std::string share_key(const std::string& dos_path);

// The folder that holds the file `dos_path`, in its DOS text ("" for the working folder).
std::string folder_holding(const std::string& dos_path);

}  // namespace con
