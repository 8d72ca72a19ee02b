// The identity of a file by name, for telling a file this process wrote from one written in
// its place since.
#include <sys/stat.h>

#include <cerrno>

#include "console/bounded/layer.h"
#include "console/dospath.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/fs_host.h"

namespace con {

// modified_ns joins seconds and nanoseconds: tv_sec 2 and tv_nsec 500 give 2,000,000,500.
FileIdentity identity_of(const struct stat& st) {
    FileIdentity id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return id;
}

std::optional<FileIdentity> host_file_identity(const std::string& host) {
    struct stat st;
    // A failed stat and a file that is no regular file (a folder, say) both give nullopt; the
    // cause is not kept.
    if (host::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return identity_of(st);
}

std::optional<FileIdentity> file_identity(const std::string& path) {
    const HostPath hp = host_path(path);
    if (hp.error) return std::nullopt;
    return host_file_identity(hp.path);
}

// ENOENT alone yields Gone with no error; any other stat failure sets the mapped error, and a file
// that is not regular sets PathAccess (75). Only Found carries an identity.
IdentityLook host_file_look(const std::string& host) {
    IdentityLook look;
    struct stat st;
    if (host::stat(host.c_str(), &st) != 0) {
        if (errno == ENOENT) look.kind = IdentityLook::Gone;
        else look.error = error_from_errno(errno);
    } else if (!S_ISREG(st.st_mode)) {
        look.error = err::PathAccess;
    } else {
        look.kind = IdentityLook::Found;
        look.identity = identity_of(st);
    }
    return look;
}

IdentityLook file_look(const std::string& path) {
    const HostPath hp = host_path(path);
    // When a path cannot be translated, its error is returned and nothing is examined on the host.
    if (!hp.error) return host_file_look(hp.path);
    IdentityLook look;
    look.error = hp.error;
    return look;
}

}  // namespace con
