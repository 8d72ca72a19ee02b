// Identity of a file as the host sees it at one moment: device, inode, size and modification
// time. A file replaced under the same name, grown or rewritten has another identity.
#pragma once

#include <cstdint>

namespace con {

// A file written in its place differs in at least one of these, even where the inode number
// is reused or the modification time is coarse.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    long long size = 0;
    long long modified_ns = 0;  // modification time, nanoseconds since 1970
    bool operator==(const FileIdentity&) const = default;
};

}  // namespace con
