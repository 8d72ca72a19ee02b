// The mounts of the file systems that lie on another machine (NFS, SMB, FUSE ...): a share
// that stops answering stops its whole mount. Read from the system's table of this process's
// mounts when asked to, and kept. Not for use above the platform layer.
#pragma once

#include <string>
#include <vector>

namespace con::bounded {

// Reads the table of mounts again: a share mounted since is known from now on.
void read_share_mounts();
// The mount points of those file systems, as keys (path_key, file_key.h), as last read (read
// once at the first call). Any thread.
std::vector<std::string> share_mounts();

}  // namespace con::bounded
