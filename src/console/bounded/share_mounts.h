// The mounts of the file systems that lie on another machine (NFS, SMB, FUSE ...): a share
// that stops answering stops its whole mount. Read from the system's table of this process's
// mounts when asked to, and kept. Not for use above the platform layer.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace con::bounded {

// Reads the table of mounts again: a share mounted since is known from now on.
void read_share_mounts();
// The mount points of those file systems, as keys (path_key, file_key.h), as last read (read
// once at the first call). Any thread.
std::vector<std::string> share_mounts();
// Whether the file system of `device` (a file's st_dev) lies on another machine, by the table
// of mounts read now; a device the table does not name counts as one that does. Any thread.
bool device_on_another_machine(dev_t device);

}  // namespace con::bounded
