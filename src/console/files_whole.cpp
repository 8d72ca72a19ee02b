// Whole files and folders: delete, rename, make a folder, existence tests, and the atomic
// create / replace / copy that the update lock, probes and copies rely on. Temporary files
// have the one form of temporaries.h.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "console/bounded/layer.h"
#include "console/dospath.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/fs_host.h"
#include "console/temporaries.h"
#include "console/unique_fd.h"

namespace con {
namespace {

std::string base_of(const std::string& host) {
    size_t slash = host.find_last_of('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

bool fail(int code, const std::string& place) {
    raise_error(code, place);
    return false;
}

// Resolves `dos`; raises and returns false when the name cannot be mapped.
bool resolve(const std::string& dos, std::string& host, const std::string& place) {
    HostPath hp = host_path(dos);
    if (hp.error) return fail(hp.error, place);
    host = hp.path;
    return true;
}

// Renames the temporary file `tmp` over `host` and makes the new name durable; returns 0
// or an error number (the temporary file is gone either way).
int rename_into_place(const std::string& tmp, const std::string& host) {
    if (host::rename(tmp.c_str(), host.c_str()) != 0) {
        int e = errno;
        host::unlink(tmp.c_str());
        return host_error(e, host);
    }
    if (int e = sync_folder_of(host)) return error_from_errno(e);
    return 0;
}

// Copies `from` into a new temporary file beside `to`, synced; `tmp` names it. A file
// copied onto itself is not copied (`tmp` stays empty). Returns 0 or an error number (no
// temporary is left then).
int copy_to_temp(const std::string& from, const std::string& to, std::string& tmp) {
    tmp.clear();
    // The source is opened as a record file is: at once, and only a regular file (a FIFO
    // would hold the copy up, a device would never end it).
    HostOpen source = open_host_file(from, OpenMode::Input, Access::Read, Create::NoCreate);
    if (!source.fd) return source.error;
    if (!source.regular) return err::PathAccess;
    UniqueFd in = std::move(source.fd);
    struct stat src;
    if (host::fstat(in.get(), &src) != 0) return err::PathAccess;
    struct stat dst;
    const bool target_there = host::stat(to.c_str(), &dst) == 0;
    if (target_there && !S_ISREG(dst.st_mode)) return err::PathAccess;
    if (target_there && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) return 0;
    tmp = temp_beside(to);
    UniqueFd out(host::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!out) return host_error(errno, to);
    std::vector<char> buf(256 * 1024);
    int error = 0;
    for (;;) {
        ssize_t n = host::read(in.get(), buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = error_from_errno(errno);
            break;
        }
        if (n == 0) break;
        if (!write_fully(out.get(), buf.data(), size_t(n))) {
            error = error_from_errno(errno);
            break;
        }
    }
    in.reset();
    if (!error) {
        if (int e = sync_fd(out.get())) error = error_from_errno(e);
    }
    if (const int closed = out.close(); closed != 0 && !error) error = error_from_errno(closed);
    if (error) {
        host::unlink(tmp.c_str());
        tmp.clear();
        return error;
    }
    return 0;
}

}  // namespace

// Writes `content` into a new temporary file beside `host`; returns 0 or an error number.
// `durable`: the content is on the disk before the file is closed.
int write_temp(const std::string& host, std::string_view content, std::string& tmp, bool durable) {
    tmp = temp_beside(host);
    UniqueFd fd(host::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) return host_error(errno, host);
    bool ok = write_fully(fd.get(), content.data(), content.size());
    int e = errno;
    if (ok && durable && (e = sync_fd(fd.get())) != 0) ok = false;
    if (const int closed = fd.close(); closed != 0 && ok) {
        ok = false;
        e = closed;
    }
    if (!ok) {
        host::unlink(tmp.c_str());
        return error_from_errno(e);
    }
    return 0;
}

int sync_fd(int fd) {
    while (host::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        // A device or pipe keeps nothing that could be synced.
        if (errno == EINVAL || errno == EROFS) return 0;
        return errno;
    }
    return 0;
}

int sync_host_file(const std::string& host) {
    UniqueFd fd(host::open(host.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return errno;
    return sync_fd(fd.get());
}

int sync_folder_of(const std::string& host) {
    // A folder that cannot be opened cannot be synced: its entries are not known to be on
    // the disk, so that counts as a failure of the sync.
    UniqueFd fd(host::open(parent_folder_of(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return errno;
    return sync_fd(fd.get());
}

int host_error(int e, const std::string& host) {
    if (e == ENOENT) {
        struct stat st;
        std::string parent = parent_folder_of(host);
        if (host::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return err::PathNotFound;
        return err::FileNotFound;
    }
    return error_from_errno(e);
}

bool write_fully(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = host::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

std::string parent_folder_of(const std::string& host) {
    size_t slash = host.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return host.substr(0, slash);
}

std::string temp_beside(const std::string& host) {
    size_t slash = host.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : host.substr(0, slash + 1);
    return folder + new_temporary_name(base_of(host));
}

int host_read_all(const std::string& host, std::string& out) {
    UniqueFd fd(host::open(host.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return host_error(errno, host);
    struct stat st;
    if (host::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) return err::PathAccess;
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = host::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return error_from_errno(errno);
        if (n == 0) break;
        data.append(buf, size_t(n));
    }
    out = std::move(data);
    return 0;
}

bool host_file_holds(const std::string& host, std::string_view text) {
    UniqueFd fd(host::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (!fd) return false;
    struct stat st;
    if (host::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != static_cast<off_t>(text.size()))
        return false;
    std::string held(text.size() + 1, '\0');  // one byte more: a file grown since is no match
    const ssize_t got = read_fully_at(fd.get(), held.data(), held.size(), 0);
    return got == static_cast<ssize_t>(text.size()) && held.compare(0, text.size(), text) == 0;
}

int host_replace(const std::string& host, std::string_view content,
                 std::optional<FileIdentity>* made) {
    std::string tmp;
    if (int e = write_temp(host, content, tmp, true)) return e;
    // The temporary's identity is the new file's: a rename keeps it.
    if (made) *made = host_file_identity(tmp);
    const int e = rename_into_place(tmp, host);
    if (made && e) made->reset();
    return e;
}

int host_create_exclusive(const std::string& host, std::string_view content, bool* existed) {
    if (existed) *existed = false;
    // The lock file must appear with its whole content at once, so that a station that
    // reads it never sees it half written: write a temporary file and link it into place.
    std::string tmp;
    if (int e = write_temp(host, content, tmp, false)) return e;
    int rc = host::link(tmp.c_str(), host.c_str());
    int e = errno;
    host::unlink(tmp.c_str());
    if (rc == 0) return 0;
    if (e == EEXIST) {
        if (existed) *existed = true;
        return err::FileExists;
    }
    if (e != EPERM && e != ENOTSUP && e != EOPNOTSUPP && e != EMLINK) return host_error(e, host);

    // A file system without hard links: an exclusive create, then the content.
    UniqueFd fd(host::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) {
        if (errno == EEXIST) {
            if (existed) *existed = true;
            return err::FileExists;
        }
        return host_error(errno, host);
    }
    bool ok = write_fully(fd.get(), content.data(), content.size());
    e = errno;
    if (const int closed = fd.close(); closed != 0 && ok) {
        ok = false;
        e = closed;
    }
    if (!ok) {
        host::unlink(host.c_str());
        return error_from_errno(e);
    }
    return 0;
}

int host_copy(const std::string& from, const std::string& to) {
    std::string tmp;
    if (int e = copy_to_temp(from, to, tmp)) return e;
    if (tmp.empty()) return 0;  // a file copied onto itself stays as it is
    return rename_into_place(tmp, to);
}

// ---- the DOS-named operations ----

bool file_delete(const std::string& path) {
    const std::string place = "KILL " + path;
    std::string host;
    if (!resolve(path, host, place)) return false;
    struct stat st;
    if (host::lstat(host.c_str(), &st) != 0) return fail(host_error(errno, host), place);
    if (S_ISDIR(st.st_mode)) return fail(err::PathAccess, place);
    if (host::unlink(host.c_str()) != 0) return fail(host_error(errno, host), place);
    return true;
}

bool file_delete_durable(const std::string& path) {
    std::string host;
    if (!resolve(path, host, "KILL " + path) || !file_delete(path)) return false;
    if (int e = sync_folder_of(host)) return fail(error_from_errno(e), "KILL " + path);
    return true;
}

bool file_rename(const std::string& from, const std::string& to) {
    const std::string place = "NAME " + from + " AS " + to;
    std::string src, dst;
    if (!resolve(from, src, place) || !resolve(to, dst, place)) return false;
    struct stat st;
    if (host::lstat(src.c_str(), &st) != 0) return fail(host_error(errno, src), place);
    if (host::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return fail(host_error(errno, dst), place);
    // A file system without no-replace renames.
    if (host::lstat(dst.c_str(), &st) == 0) return fail(err::FileExists, place);
    if (host::rename(src.c_str(), dst.c_str()) != 0) return fail(host_error(errno, dst), place);
    return true;
}

bool file_rename_over(const std::string& from, const std::string& to) {
    const std::string place = "NAME " + from + " AS " + to;
    std::string src, dst;
    if (!resolve(from, src, place) || !resolve(to, dst, place)) return false;
    struct stat st;
    if (host::lstat(src.c_str(), &st) != 0) return fail(host_error(errno, src), place);
    if (S_ISDIR(st.st_mode)) return fail(err::PathAccess, place);
    // The new file's bytes reach the disk before its name replaces the old one.
    if (int e = sync_host_file(src)) return fail(error_from_errno(e), place);
    if (host::rename(src.c_str(), dst.c_str()) != 0) return fail(host_error(errno, dst), place);
    if (int e = sync_folder_of(dst)) return fail(error_from_errno(e), place);
    return true;
}

bool dir_make(const std::string& path) {
    const std::string place = "MKDIR " + path;
    std::string host;
    if (!resolve(path, host, place)) return false;
    if (host::mkdir(host.c_str(), 0777) != 0)
        return fail(errno == EEXIST ? err::PathAccess : host_error(errno, host), place);
    return true;
}

bool file_exists(const std::string& path) {
    HostPath hp = host_path(path);
    if (hp.error) return false;
    UniqueFd fd(host::open(hp.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return false;
    struct stat st;
    return host::fstat(fd.get(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool dir_exists(const std::string& path) {
    HostPath hp = host_path(path);
    struct stat st;
    return !hp.error && host::stat(hp.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool file_create_exclusive(const std::string& path, std::string_view content, bool* existed) {
    if (existed) *existed = false;
    const std::string place = "OPEN " + path;
    std::string host;
    if (!resolve(path, host, place)) return false;
    bool was_there = false;
    int e = host_create_exclusive(host, content, &was_there);
    if (was_there) {
        if (existed) *existed = true;
        return false;
    }
    if (e) return fail(e, place);
    return true;
}

bool file_replace(const std::string& path, std::string_view content) {
    const std::string place = "OPEN " + path;
    std::string host;
    if (!resolve(path, host, place)) return false;
    if (int e = host_replace(host, content)) return fail(e, place);
    return true;
}

bool file_read_all(const std::string& path, std::string& out) {
    const std::string place = "OPEN " + path;
    std::string host;
    if (!resolve(path, host, place)) return false;
    if (int e = host_read_all(host, out)) return fail(e, place);
    return true;
}

bool file_copy(const std::string& from, const std::string& to) {
    const std::string place = "COPY " + from + " " + to;
    std::string src, dst;
    if (!resolve(from, src, place) || !resolve(to, dst, place)) return false;
    if (int e = host_copy(src, dst)) return fail(e, place);
    return true;
}

bool file_truncate(const std::string& path, long long length) {
    const std::string place = "TRUNCATE " + path;
    std::string host;
    if (!resolve(path, host, place)) return false;
    // Read and write: a share that lets others hold the file open grants no write-only open.
    UniqueFd fd(host::open(host.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return fail(host_error(errno, host), place);
    struct stat st;
    int e = 0;
    if (host::fstat(fd.get(), &st) != 0) e = errno;
    else if (!S_ISREG(st.st_mode)) e = EISDIR;
    else if (length < st.st_size && host::ftruncate(fd.get(), off_t(length)) != 0) e = errno;
    if (e == 0) e = sync_fd(fd.get());
    fd.reset();
    if (e != 0) return fail(e == EISDIR ? err::PathAccess : error_from_errno(e), place);
    return true;
}

long long file_size(const std::string& path) {
    HostPath hp = host_path(path);
    struct stat st;
    if (hp.error || host::stat(hp.path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    return st.st_size;
}

namespace {

// One file of a copy set: its source, its target, the synced copy beside the target and a
// hard link to the target's old file (none when there was none, or no link could be made).
struct SetCopy {
    std::string from, to, tmp, backup;
    bool had_old = false;
};

// Names the link that keeps the old file of `c.to` until the set is whole, when there is one.
void name_old_file(SetCopy& c) {
    struct stat st;
    if (host::lstat(c.to.c_str(), &st) != 0) return;
    c.had_old = true;
    c.backup = temp_beside(c.to);
}

// Keeps the old file under that name, so that a set that fails half-way can be put back.
// Where no link can be made, the set cannot go back.
void keep_old_file(SetCopy& c) {
    if (!c.backup.empty() && host::link(c.to.c_str(), c.backup.c_str()) != 0) c.backup.clear();
}

void drop_temporaries(const std::vector<SetCopy>& copies, size_t first) {
    for (size_t i = first; i < copies.size(); ++i) {
        if (!copies[i].tmp.empty()) host::unlink(copies[i].tmp.c_str());
        if (!copies[i].backup.empty()) host::unlink(copies[i].backup.c_str());
    }
}

// The set's renames as a list.
std::string forward_list(const std::vector<SetCopy>& copies) {
    std::vector<ListedRename> lines;
    for (const SetCopy& c : copies)
        lines.push_back({base_of(c.tmp), base_of(c.to), c.backup.empty() ? "" : base_of(c.backup)});
    return rename_list_text(lines);
}

// Carries out the set's list `list` forward once more: New when every file is in place, else
// the list stays and the next start finishes the set.
CopySetEnd finish_forward(const std::string& list, const std::string& owner) {
    return run_rename_list(list, owner).failed < 0 ? CopySetEnd::New : CopySetEnd::NextStart;
}

// Settles a set whose renames stopped after the first `done` copies were in place. Their old
// files are put back: a list that says so replaces the set's list first, so that a start after
// a crash in between puts them back too. Where they cannot go back (an old file without a
// link, the new list not written, or the first put-back failing) the set is finished forward
// instead, from the set's list; a put-back that fails after others went back is tried once
// more. What the folder then holds: the old files, the new ones, or a mix that the list left
// in place finishes at the next start.
CopySetEnd settle_failed_set(const std::vector<SetCopy>& copies, size_t done,
                             const std::string& list, const std::string& owner) {
    if (done == 0) {
        // Nothing was put in place: the list only goes.
        drop_temporaries(copies, 0);
        if (host::unlink(list.c_str()) == 0) sync_folder_of(list);
        return CopySetEnd::Old;
    }
    std::vector<ListedRename> lines;
    bool can_go_back = true;
    for (size_t i = 0; i < done; ++i) {
        const SetCopy& c = copies[i];
        if (c.had_old && c.backup.empty()) can_go_back = false;
        lines.push_back({c.had_old ? base_of(c.backup) : "", base_of(c.to), ""});
    }
    if (!can_go_back || host_replace(list, rename_list_text(lines)) != 0)
        return finish_forward(list, owner);
    const RenameListRun back = run_rename_list(list, owner);
    if (back.failed == 0) {
        // The first put-back failed, nothing went back: the copies not yet in place are still there, so the
        // set goes forward, as its own list says (a list that cannot be written back leaves
        // the put-back for the next start).
        if (host_replace(list, forward_list(copies)) == 0) return finish_forward(list, owner);
        drop_temporaries(copies, done);
        return CopySetEnd::NextStart;
    }
    // Some old files are back: the copies not in place are not wanted any more.
    drop_temporaries(copies, done);
    if (back.failed < 0 || run_rename_list(list, owner).failed < 0) return CopySetEnd::Old;
    return CopySetEnd::NextStart;
}

}  // namespace

int file_copy_set(const std::vector<std::pair<std::string, std::string>>& files, CopySetEnd* end) {
    CopySetEnd ignored;
    CopySetEnd& left = end ? *end : ignored;
    left = CopySetEnd::Old;
    std::vector<SetCopy> copies;  // the files that are copied (not those onto themselves)
    std::vector<size_t> index;    // their places in `files`
    const auto place = [&](size_t i) { return "COPY " + files[i].first + " " + files[i].second; };
    std::string folder;
    for (size_t i = 0; i < files.size(); ++i) {
        SetCopy c;
        if (!resolve(files[i].first, c.from, place(i)) ||
            !resolve(files[i].second, c.to, place(i))) {
            drop_temporaries(copies, 0);
            return int(i);
        }
        // The list of renames lies beside the targets: they share one folder.
        if (i == 0) folder = parent_folder_of(c.to);
        if (parent_folder_of(c.to) != folder) {
            drop_temporaries(copies, 0);
            fail(err::BadFileName, place(i));
            return int(i);
        }
        if (int e = copy_to_temp(c.from, c.to, c.tmp)) {
            drop_temporaries(copies, 0);
            fail(e, place(i));
            return int(i);
        }
        if (c.tmp.empty()) continue;  // copied onto itself
        copies.push_back(std::move(c));
        index.push_back(i);
    }
    left = CopySetEnd::New;
    if (copies.empty()) return -1;
    left = CopySetEnd::Old;
    for (SetCopy& c : copies) name_old_file(c);

    const std::string owner = temporary_owner();
    const std::string& first = copies.front().to;
    const std::string list = folder + "/" + new_temporary_name(base_of(first), "ren");
    if (int e = host_replace(list, forward_list(copies))) {
        drop_temporaries(copies, 0);
        host::unlink(list.c_str());
        fail(e, place(index.front()));
        return int(index.front());
    }
    // Once the list names them, a start after a crash removes them with it.
    for (SetCopy& c : copies) keep_old_file(c);
    RenameListRun run = run_rename_list(list, owner);
    left = CopySetEnd::New;
    if (run.failed < 0) return -1;  // every file in place (a list that could not go stays)
    struct stat st;
    // Another start-up of this program found the list and put the copies in place.
    if (run.error == ENOENT && host::lstat(list.c_str(), &st) != 0) return -1;
    const size_t failed = size_t(run.failed);
    const int error = host_error(run.error, copies[failed].to);
    left = settle_failed_set(copies, failed, list, owner);
    if (left == CopySetEnd::New) return -1;
    fail(error, place(index[failed]));
    return int(index[failed]);
}

}  // namespace con
