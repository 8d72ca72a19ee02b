/*
 * Finds which mount points and devices lie on file systems of other machines, using the kernel's
 * table in /proc/self/mountinfo. Each line is split into fields, its mount point is unescaped and
 * its type is matched against a list of remote file system types. share_mounts keeps the path keys
 * of remote mount points: they are read once under a mutex and replaced whole by
 * read_share_mounts. device_on_another_machine reads the table afresh on each call instead.
 */
#include "console/bounded/share_mounts.h"

#include <fcntl.h>
#include <sys/sysmacros.h>

#include <mutex>
#include <string_view>

#include "console/bounded/file_key.h"
#include "console/bounded/host_calls.h"
#include "console/unique_fd.h"

namespace con::bounded {

namespace {

struct Mounts {
    std::mutex mu;
    bool read = false;
    std::vector<std::string> keys;
};

Mounts& mounts() {
    static Mounts* m = new Mounts;  // the layer's threads may outlive the statics
    return *m;
}

// Whether a file system of type `type` lies on another machine.
bool on_another_machine(std::string_view type) {
    // Types match only exactly, so a variant spelling not listed here counts as local.
    for (std::string_view remote : {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "9p", "afs",
                                    "ceph", "glusterfs", "lustre", "davfs", "coda", "fuse"})
        if (type == remote) return true;
    return type.starts_with("fuse.");  // a FUSE file system names itself after the dot
}

// A field of the table, its blanks and backslashes written as octal escapes ("\040").
std::string unescaped(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Only a backslash followed by three octal digits is decoded, so "\040" becomes one blank
        // (4*8 = 32); any other backslash is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const auto digit = [&](size_t at) { return field[at] >= '0' && field[at] <= '7'; };
            if (digit(i + 1) && digit(i + 2) && digit(i + 3)) {
                out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                            (field[i + 3] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// One line of /proc/self/mountinfo: "36 35 0:41 / /mnt/pos rw,relatime shared:1 - nfs4
// server:/pos rw,...".
struct MountLine {
    std::string device;   // "0:41"
    std::string point;    // the mount point, unescaped
    bool remote = false;  // the file system lies on another machine
};

bool parse_mount_line(std::string_view line, MountLine& m) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = std::min(line.find(' ', at), line.size());
        fields.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    size_t dash = 0;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    // Field 2 is the major:minor device and field 4 the mount point; the first field after the "-"
    // separator is the type, so a line without one is skipped.
    if (fields.size() < 5 || dash + 1 >= fields.size()) return false;
    m.device = std::string(fields[2]);
    m.point = unescaped(fields[4]);
    m.remote = on_another_machine(fields[dash + 1]);
    return true;
}

// The table's lines, as the system gives them now.
std::vector<MountLine> read_lines() {
    std::vector<MountLine> lines;
    UniqueFd fd(host::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    if (!fd) return lines;
    std::string text;
    char buf[8192];
    for (;;) {
        const ssize_t got = host::read(fd.get(), buf, sizeof buf);
        // Stops at end of file or on an error; a failed open or read gives fewer lines, never an
        // error.
        if (got <= 0) break;
        text.append(buf, size_t(got));
    }
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        MountLine m;
        if (parse_mount_line(std::string_view(text).substr(at, end - at), m))
            lines.push_back(std::move(m));
        at = end + 1;
    }
    return lines;
}

std::vector<std::string> read_table() {
    std::vector<std::string> keys;
    for (const MountLine& m : read_lines())
        if (m.remote && !m.point.empty() && m.point[0] == '/') keys.push_back(path_key(m.point));
    return keys;
}

}  // namespace

void read_share_mounts() {
    std::vector<std::string> keys = read_table();
    Mounts& m = mounts();
    std::lock_guard lock(m.mu);
    m.keys = std::move(keys);
    m.read = true;
}

bool device_on_another_machine(dev_t device) {
    // Major 0, minor 41 is named "0:41". A device that no line names counts as on another machine,
    // as does every device when the table cannot be read.
    const std::string name = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    bool named = false;
    for (const MountLine& m : read_lines()) {
        if (m.device != name) continue;
        if (m.remote) return true;
        named = true;
    }
    return !named;
}

std::vector<std::string> share_mounts() {
    Mounts& m = mounts();
    {
        std::lock_guard lock(m.mu);
        // The first call reads the table; later changes need read_share_mounts. The read runs
        // outside the lock, so two first callers may both read.
        if (m.read) return m.keys;
    }
    read_share_mounts();
    std::lock_guard lock(m.mu);
    return m.keys;
}

}  // namespace con::bounded
