// The identity of a file by name, for telling a file this process wrote from one written in
// its place since.
#include <sys/stat.h>

#include "console/dospath.h"
#include "console/files.h"
#include "console/fs_host.h"

namespace con {

FileIdentity identity_of(const struct stat& st) {
    FileIdentity id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return id;
}

std::optional<FileIdentity> file_identity(const std::string& path) {
    const HostPath hp = host_path(path);
    struct stat st;
    if (hp.error || stat(hp.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return identity_of(st);
}

}  // namespace con
