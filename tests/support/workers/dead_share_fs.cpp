// A pass-through file system for the tests' dead share (support/dead_share.h): every
// operation on the mount point goes to the same path under the backing folder, except that
// while the share is blocked each one waits until it is unblocked, as on a hard-mounted share
// whose server stopped answering.
//
//   dead_share_fs BACKING MOUNTPOINT
//
// Standard input is the control: 'b' blocks, 'u' unblocks, each answered with one byte 'k'
// on standard output once it holds; the end of standard input unblocks and unmounts. The
// byte 'm' on standard output says that the mount answers.
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fuse3/fuse.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::string backing;

std::mutex gate_mu;
std::condition_variable gate_open;
bool blocked = false;

// Whether the thread `tid` is being killed: SIGKILL pending (a fatal signal puts it into
// every thread of the process), or the thread already exiting (the flush of its files).
bool dying(pid_t tid) {
    if (tid <= 0) return false;
    const std::string task = "/proc/" + std::to_string(tid);
    FILE* f = std::fopen((task + "/stat").c_str(), "r");
    if (!f) return true;  // gone
    char line[1024];
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    // The flags are the 9th field, the 6th after the name's closing parenthesis.
    unsigned long flags = 0;
    const char* after = read ? std::strrchr(line, ')') : nullptr;
    constexpr unsigned long kExiting = 0x4;  // PF_EXITING
    if (after && std::sscanf(after + 1, " %*c %*d %*d %*d %*d %*d %lu", &flags) == 1 &&
        (flags & kExiting))
        return true;
    f = std::fopen((task + "/status").c_str(), "r");
    if (!f) return true;
    unsigned long long pending = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "SigPnd: %llx", &pending) == 1) break;
    std::fclose(f);
    return (pending & (1ULL << (SIGKILL - 1))) != 0;
}

// Where every operation starts: it waits while the share is blocked. A process being killed
// or ending gets EINTR, as from the kernel's killable wait; any other signal leaves it
// waiting.
int gate() {
    const fuse_context* ctx = fuse_get_context();
    const pid_t tid = ctx ? ctx->pid : 0;
    std::unique_lock lock(gate_mu);
    while (!gate_open.wait_for(lock, std::chrono::milliseconds(20), [] { return !blocked; }))
        if (dying(tid)) return -EINTR;
    return 0;
}

void set_blocked(bool value) {
    {
        std::lock_guard lock(gate_mu);
        blocked = value;
    }
    gate_open.notify_all();
}

std::string real(const char* path) { return backing + path; }

int result(int rc) { return rc < 0 ? -errno : rc; }

void answer(char c) {
    while (write(STDOUT_FILENO, &c, 1) < 0 && errno == EINTR) {
    }
}

void* fs_init(fuse_conn_info*, fuse_config* cfg) {
    // No caching in the kernel: every call reaches this process, so a blocked share blocks it.
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    cfg->use_ino = 1;      // the backing files' inode numbers, for identity checks
    cfg->hard_remove = 1;  // an unlinked open file leaves no hidden file behind
    cfg->direct_io = 1;    // reads and writes are not served from the page cache
    answer('m');
    return nullptr;
}

int fs_getattr(const char* path, struct stat* st, fuse_file_info* fi) {
    if (int rc = gate()) return rc;
    if (fi) return result(fstat(int(fi->fh), st));
    return result(lstat(real(path).c_str(), st));
}

int fs_access(const char* path, int mask) {
    if (int rc = gate()) return rc;
    return result(access(real(path).c_str(), mask));
}

int fs_readlink(const char* path, char* buf, size_t size) {
    if (int rc = gate()) return rc;
    ssize_t n = readlink(real(path).c_str(), buf, size - 1);
    if (n < 0) return -errno;
    buf[n] = '\0';
    return 0;
}

int fs_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*,
               fuse_readdir_flags) {
    if (int rc = gate()) return rc;
    DIR* dir = opendir(real(path).c_str());
    if (!dir) return -errno;
    while (dirent* e = readdir(dir)) {
        struct stat st {};
        st.st_ino = e->d_ino;
        st.st_mode = mode_t(e->d_type) << 12;
        if (fill(buf, e->d_name, &st, 0, fuse_fill_dir_flags(0))) break;
    }
    closedir(dir);
    return 0;
}

int fs_mknod(const char* path, mode_t mode, dev_t rdev) {
    if (int rc = gate()) return rc;
    const std::string p = real(path);
    if (S_ISFIFO(mode)) return result(mkfifo(p.c_str(), mode));
    return result(mknod(p.c_str(), mode, rdev));
}

int fs_mkdir(const char* path, mode_t mode) {
    if (int rc = gate()) return rc;
    return result(mkdir(real(path).c_str(), mode));
}

int fs_unlink(const char* path) {
    if (int rc = gate()) return rc;
    return result(unlink(real(path).c_str()));
}

int fs_rmdir(const char* path) {
    if (int rc = gate()) return rc;
    return result(rmdir(real(path).c_str()));
}

int fs_symlink(const char* target, const char* path) {
    if (int rc = gate()) return rc;
    return result(symlink(target, real(path).c_str()));
}

int fs_rename(const char* from, const char* to, unsigned int flags) {
    if (int rc = gate()) return rc;
    return result(renameat2(AT_FDCWD, real(from).c_str(), AT_FDCWD, real(to).c_str(), flags));
}

int fs_link(const char* from, const char* to) {
    if (int rc = gate()) return rc;
    return result(link(real(from).c_str(), real(to).c_str()));
}

int fs_chmod(const char* path, mode_t mode, fuse_file_info* fi) {
    if (int rc = gate()) return rc;
    if (fi) return result(fchmod(int(fi->fh), mode));
    return result(chmod(real(path).c_str(), mode));
}

int fs_chown(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi) {
    if (int rc = gate()) return rc;
    if (fi) return result(fchown(int(fi->fh), uid, gid));
    return result(lchown(real(path).c_str(), uid, gid));
}

int fs_truncate(const char* path, off_t size, fuse_file_info* fi) {
    if (int rc = gate()) return rc;
    if (fi) return result(ftruncate(int(fi->fh), size));
    return result(truncate(real(path).c_str(), size));
}

int fs_utimens(const char* path, const timespec tv[2], fuse_file_info* fi) {
    if (int rc = gate()) return rc;
    if (fi) return result(futimens(int(fi->fh), tv));
    return result(utimensat(AT_FDCWD, real(path).c_str(), tv, AT_SYMLINK_NOFOLLOW));
}

int fs_create(const char* path, mode_t mode, fuse_file_info* fi) {
    if (int rc = gate()) return rc;
    int fd = open(real(path).c_str(), fi->flags, mode);
    if (fd < 0) return -errno;
    fi->fh = uint64_t(fd);
    return 0;
}

int fs_open(const char* path, fuse_file_info* fi) {
    if (int rc = gate()) return rc;
    int fd = open(real(path).c_str(), fi->flags);
    if (fd < 0) return -errno;
    fi->fh = uint64_t(fd);
    return 0;
}

int fs_read(const char*, char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    if (int rc = gate()) return rc;
    return result(int(pread(int(fi->fh), buf, size, offset)));
}

int fs_write(const char*, const char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    if (int rc = gate()) return rc;
    return result(int(pwrite(int(fi->fh), buf, size, offset)));
}

int fs_statfs(const char* path, struct statvfs* st) {
    if (int rc = gate()) return rc;
    return result(statvfs(real(path).c_str(), st));
}

int fs_flush(const char*, fuse_file_info*) {
    if (int rc = gate()) return rc;
    return 0;
}

int fs_release(const char*, fuse_file_info* fi) {
    gate();  // the descriptor goes whatever the waiting gave
    close(int(fi->fh));
    return 0;
}

int fs_fsync(const char*, int datasync, fuse_file_info* fi) {
    if (int rc = gate()) return rc;
    return result(datasync ? fdatasync(int(fi->fh)) : fsync(int(fi->fh)));
}

int fs_fallocate(const char*, int mode, off_t offset, off_t length, fuse_file_info* fi) {
    if (int rc = gate()) return rc;
    return result(fallocate(int(fi->fh), mode, offset, length));
}

// Reads the control until its end; then unblocks and ends the file system (its signal
// handler unmounts).
void control() {
    char c = 0;
    for (;;) {
        ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (c == 'b' || c == 'u') {
            set_blocked(c == 'b');
            answer('k');
        }
    }
    set_blocked(false);
    kill(getpid(), SIGTERM);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: dead_share_fs BACKING MOUNTPOINT\n");
        return 2;
    }
    char* resolved = realpath(argv[1], nullptr);
    if (!resolved) {
        fprintf(stderr, "dead_share_fs: %s: %s\n", argv[1], strerror(errno));
        return 2;
    }
    backing = resolved;
    free(resolved);

    fuse_operations ops{};
    ops.init = fs_init;
    ops.getattr = fs_getattr;
    ops.access = fs_access;
    ops.readlink = fs_readlink;
    ops.readdir = fs_readdir;
    ops.mknod = fs_mknod;
    ops.mkdir = fs_mkdir;
    ops.unlink = fs_unlink;
    ops.rmdir = fs_rmdir;
    ops.symlink = fs_symlink;
    ops.rename = fs_rename;
    ops.link = fs_link;
    ops.chmod = fs_chmod;
    ops.chown = fs_chown;
    ops.truncate = fs_truncate;
    ops.utimens = fs_utimens;
    ops.create = fs_create;
    ops.open = fs_open;
    ops.read = fs_read;
    ops.write = fs_write;
    ops.statfs = fs_statfs;
    ops.flush = fs_flush;
    ops.release = fs_release;
    ops.fsync = fs_fsync;
    ops.fallocate = fs_fallocate;

    // The control thread takes no stop signal: they go to the file system's own handlers.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::thread(control).detach();
    pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);

    char name[] = "dead_share_fs";
    char foreground[] = "-f";
    char options[] = "-o";
    char fsname[] = "fsname=dead_share,subtype=dead_share,max_threads=64,max_idle_threads=8";
    char* args[] = {name, foreground, options, fsname, argv[2], nullptr};
    return fuse_main(5, args, &ops, nullptr);
}
