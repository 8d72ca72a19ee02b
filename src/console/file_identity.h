// Identity of a file as the host sees it at one moment: device, inode, size and modification
// time. A file replaced under the same name, grown or rewritten has another identity.
#pragma once

namespace con {

struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long mtime_ns = 0;  // modification time, nanoseconds since 1970
    bool operator==(const FileIdentity&) const = default;
};

}  // namespace con
