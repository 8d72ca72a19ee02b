// A pass-through file system for the tests' dead share (support/dead_share.h): every
// operation on the mount point goes to the same path under the backing folder, except that
// while the share is blocked each one waits until it is unblocked, as on a hard-mounted share
// whose server stopped answering.
//
//   dead_share_fs BACKING MOUNTPOINT [kept|strict|mild] [slow-close=NAME:MS] [names-apart]
//
// Standard input is the control: 'b' blocks, 'n' blocks all but the looks at names (a
// server that answers those from a cache: names resolve, the calls on the files wait), 'd'
// does that as soon as the next delete has answered (a share that dies in the middle of a
// station's steps), 'u' unblocks, 'c' cuts the power. Followed by a name (a path in the
// share, "/SHOP.KIT", and a newline): 'D' blocks all but names as soon as the next delete
// of that file has answered, 'R' as soon as the next rename onto it has, 'A' as soon as the
// next rename away from it has (a name may hold '*', any run of characters), 'r' blocks at the
// next read of that file, 'f' at its next flush (a close) that follows a read of it.
// Followed by a number and a newline, 'w' makes every request from then on answer that many
// milliseconds later, blocked or not (a slow share, never a dead one; 0 ends it); followed by
// a host path and a newline, 'l' appends a line for each request from then on to that file
// (the time, the request and its path: the round trips to the share; no path ends it);
// followed by a number and a newline, 's' makes an operation that waits while the share is
// blocked fail with EIO once it has waited that many milliseconds, as on a soft mount whose
// server stopped answering (0 ends it: the operations wait until unblocked); followed by
// "KINDS N PATH" and a newline, 'T' trips the share: from the N-th request of one of the
// comma-separated KINDS (the names the log writes: "unlink,rename") on the file PATH (either
// path of a rename or a link) on, every request waits, that one too, as on a share whose
// server stops answering just as that request reaches it (PATH may hold '*'); followed by
// "N LOG PATH" and a newline, 'P' counts the requests of one process: from the first request
// on the file PATH on, every request of the process that made it is numbered (that one is 1)
// and written to the host file LOG ("3 rename /data/SHOP.KIT"), and at the N-th (0: never),
// before it is answered, every request waits and the power is cut (the line "cut" in LOG), as
// when the power goes just as that request reaches the disk; followed by "KINDS MS PATH" and
// a newline, 'H' holds up each request of one of KINDS on the file PATH (either path of a
// rename or a link; '*' as in 'T') MS milliseconds before it is made, while every other
// request answers at once, as on a share whose server is slow on those alone (0 ends it), and
// 'O' holds only the next such request (a change that lands late). Each is answered with one byte 'k'
// on standard output once it holds; the end of standard input unblocks and unmounts. The
// byte 'm' on standard output says that the mount answers.
//
// The durability says what a power cut keeps: "kept" (the default) keeps everything, as a
// server that stays up; "strict" keeps a file's bytes as they were at its last fsync and a
// folder's names as they were at the folder's last fsync; "mild" keeps every name change
// (in order, as a journalling file system does) but a file's bytes only as of its last
// fsync. A cut puts the backing folder back to what it keeps.
//
// slow-close=NAME:MS makes every close of a file named NAME (in any folder) take MS
// milliseconds more, as on a share that answers late, blocked or not.
//
// names-apart numbers each name of a file as a file of its own, as sshfs does: the two names
// of a hard link have inode numbers of their own (a rename keeps its name's number), and a
// rename with flags (RENAME_NOREPLACE) is refused with EINVAL.
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <fuse3/fuse.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string backing;

std::mutex gate_mu;
std::condition_variable gate_open;
bool blocked = false;
bool names_answer = false;  // while blocked: the looks at names go through
bool after_delete = false;  // block all but names once the next delete has answered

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

// The delay of every request (w), the soft mount's time-out of a blocked one (s), and the
// log of the requests (l).
std::atomic<int> delay_ms{0};
std::atomic<int> soft_ms{0};
std::mutex log_mu;
FILE* request_log = nullptr;

// The trip (T): the requests of its kinds on its file still to come before it trips.
std::mutex trip_mu;
std::vector<std::string> trip_kinds;
std::string trip_path;
int trip_left = 0;

void set_blocked(bool value, bool names = false);
void power_cut();

// The kinds of a comma-separated list ("unlink,rename").
std::vector<std::string> kinds_of(const std::string& all) {
    std::vector<std::string> kinds;
    for (size_t at = 0; at <= all.size();) {
        const size_t comma = std::min(all.find(',', at), all.size());
        kinds.push_back(all.substr(at, comma - at));
        at = comma + 1;
    }
    return kinds;
}

// Whether `path` is the name `pattern` gives, where a '*' stands for any run of characters
// (".~SHOP.KIT.*.taken": a name of which only the fixed parts are known).
bool matches(const std::string& pattern, const char* path) {
    return path && !pattern.empty() && fnmatch(pattern.c_str(), path, 0) == 0;
}

// A request of `op` on `path` (and `other`, the second path of a rename or a link) has come:
// the share blocks when it is the one the trip waits for.
void tripping(const char* op, const char* path, const char* other) {
    std::lock_guard lock(trip_mu);
    if (trip_left <= 0) return;
    const bool on_file = matches(trip_path, path) || matches(trip_path, other);
    bool of_kind = false;
    for (const std::string& kind : trip_kinds) of_kind = of_kind || kind == op;
    if (on_file && of_kind && --trip_left == 0) set_blocked(true);
}

// "KINDS N PATH": the comma-separated kinds, the number and the path; false when it is not.
bool kinds_number_path(const std::string& text, std::vector<std::string>& kinds, int& n,
                       std::string& path) {
    char k[256] = {}, p[4096] = {};
    if (std::sscanf(text.c_str(), "%255s %d %4095s", k, &n, p) != 3) return false;
    kinds = kinds_of(k);
    path = p;
    return true;
}

void trip_at(const std::string& text) {
    std::lock_guard lock(trip_mu);
    if (!kinds_number_path(text, trip_kinds, trip_left, trip_path)) trip_left = 0;
}

// The process (thread group) of the thread `tid`; 0 when it is gone.
pid_t process_of(pid_t tid) {
    if (tid <= 0) return 0;
    FILE* f = std::fopen(("/proc/" + std::to_string(tid) + "/status").c_str(), "r");
    if (!f) return 0;
    char line[256];
    long tgid = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "Tgid: %ld", &tgid) == 1) break;
    std::fclose(f);
    return pid_t(tgid);
}

// The hold: the requests of its kinds on its files wait before they are made, each of them
// (H) or the next one only (O).
std::mutex hold_mu;
std::vector<std::string> hold_kinds;
std::string hold_path;
int hold_ms = 0;
bool hold_once = false;

// The cut (P): the file whose first request starts the count, the counted process, the
// number of its requests so far, the one the power goes at, and the host log of them.
std::mutex cut_mu;
std::string cut_start;
pid_t cut_process = 0;
int cut_count = 0, cut_at = 0;
FILE* cut_log = nullptr;

void cut_armed(const std::string& text) {
    char log[4096] = {}, path[4096] = {};
    int n = 0;
    if (std::sscanf(text.c_str(), "%d %4095s %4095s", &n, log, path) != 3) return;
    std::lock_guard lock(cut_mu);
    if (cut_log) std::fclose(cut_log);
    cut_log = std::fopen(log, "w");
    cut_start = path;
    cut_process = 0;
    cut_count = 0;
    cut_at = n;
}

// A request of `op` on `path` (`other`) has come: counted, and the power cut at the one the
// cut waits for. The calls under way have 50 ms to end before the cut; none starts after.
void counting(const char* op, const char* path, const char* other) {
    std::unique_lock lock(cut_mu);
    if (!cut_log) return;
    const fuse_context* ctx = fuse_get_context();
    const pid_t process = process_of(ctx ? ctx->pid : 0);
    if (cut_process == 0) {
        if (!matches(cut_start, path) && !matches(cut_start, other)) return;
        cut_process = process;
    }
    if (process != cut_process || process == 0) return;
    ++cut_count;
    std::fprintf(cut_log, "%d %s %s\n", cut_count, op, path ? path : "");
    if (cut_count != cut_at) {
        std::fflush(cut_log);
        return;
    }
    set_blocked(true);
    {
        // A change held late goes with the power: the share comes back without it.
        std::lock_guard hold(hold_mu);
        hold_ms = 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    power_cut();
    std::fprintf(cut_log, "cut\n");
    std::fclose(cut_log);
    cut_log = nullptr;
}

void hold_armed(const std::string& text, bool once) {
    std::lock_guard lock(hold_mu);
    if (!kinds_number_path(text, hold_kinds, hold_ms, hold_path)) hold_ms = 0;
    hold_once = once;
}

// The request of `op` on `path` (and `other`) waits out the hold when it is one of it.
void holding(const char* op, const char* path, const char* other) {
    int ms = 0;
    {
        std::lock_guard lock(hold_mu);
        if (hold_ms <= 0 || !(matches(hold_path, path) || matches(hold_path, other)) ||
            std::find(hold_kinds.begin(), hold_kinds.end(), op) == hold_kinds.end())
            return;
        ms = hold_ms;
        if (hold_once) hold_ms = 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Each request notes itself in the log, trips the share when it is the trip's, and waits out
// the delay before it is answered.
void requested(const char* op, const char* path, const char* other = nullptr) {
    tripping(op, path, other);
    counting(op, path, other);
    {
        std::lock_guard lock(log_mu);
        if (request_log) {
            const double at =
                std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                    .count();
            std::fprintf(request_log, "%.3f %s %s\n", at, op, path ? path : "");
            std::fflush(request_log);
        }
    }
    if (const int ms = delay_ms.load(); ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    holding(op, path, other);
}

void log_to(const std::string& path) {
    std::lock_guard lock(log_mu);
    if (request_log) std::fclose(request_log);
    request_log = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

// Where every operation starts: it waits while the share is blocked (a look at a name, `name`,
// only while all is blocked). A process being killed or ending gets EINTR, as from the
// kernel's killable wait; any other signal leaves it waiting.
int gate(bool name = false) {
    const fuse_context* ctx = fuse_get_context();
    const pid_t tid = ctx ? ctx->pid : 0;
    const auto since = std::chrono::steady_clock::now();
    std::unique_lock lock(gate_mu);
    while (!gate_open.wait_for(lock, std::chrono::milliseconds(20),
                               [&] { return !blocked || (name && names_answer); })) {
        if (dying(tid)) return -EINTR;
        const int soft = soft_ms.load();
        if (soft > 0 && std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(soft))
            return -EIO;
    }
    return 0;
}

void set_blocked(bool value, bool names) {
    {
        std::lock_guard lock(gate_mu);
        blocked = value;
        names_answer = names;
        after_delete = false;
    }
    gate_open.notify_all();
}

void block_after_delete() {
    std::lock_guard lock(gate_mu);
    after_delete = true;
}

// The file (a path in the share) whose next delete (D), the next rename onto it (R) or away
// from it (A), blocks all but the looks at names once it has answered.
std::string after_change_of;
bool after_delete_of = false, after_rename_onto = false, after_rename_from = false;

// A delete has answered: the share goes now if it is to go after it.
void deleted(const char* path = nullptr) {
    std::lock_guard lock(gate_mu);
    const bool named = after_delete_of && matches(after_change_of, path);
    if (!after_delete && !named) return;
    after_delete = after_delete_of = false;
    blocked = true;
    names_answer = true;
}

// A rename of `from` onto `to` has answered.
void rename_answered(const char* from, const char* to) {
    std::lock_guard lock(gate_mu);
    const bool onto = after_rename_onto && matches(after_change_of, to);
    const bool away = after_rename_from && matches(after_change_of, from);
    if (!onto && !away) return;
    after_rename_onto = after_rename_from = false;
    blocked = true;
    names_answer = true;
}

void block_after_change_of(char c, const std::string& path) {
    std::lock_guard lock(gate_mu);
    after_change_of = path;
    (c == 'D' ? after_delete_of : c == 'R' ? after_rename_onto : after_rename_from) = true;
}

// The share blocks itself at a call to come on one file: its next read, or the next flush of
// an open of it that was read (by its handle: a file deleted meanwhile has no path by then).
std::mutex trigger_mu;
std::string trigger_name;
bool block_at_read = false, block_at_flush = false;
std::optional<uint64_t> read_handle;  // the open of the file read since the trigger was armed

void block_at(bool& armed) {
    armed = false;
    set_blocked(true);
}

void reading(const char* path, uint64_t handle) {
    std::lock_guard lock(trigger_mu);
    if (!path || trigger_name != path) return;
    read_handle = handle;
    if (block_at_read) block_at(block_at_read);
}

void flushing(uint64_t handle) {
    std::lock_guard lock(trigger_mu);
    if (block_at_flush && read_handle == handle) block_at(block_at_flush);
}

std::string real(const char* path) { return backing + path; }

// names-apart: each name of a link a file of its own, and no rename flags.
bool names_apart = false;

int result(int rc) { return rc < 0 ? -errno : rc; }

// --- what a power cut keeps ------------------------------------------------------------------

enum class Durability { Kept, Strict, Mild };
Durability durability = Durability::Kept;

// The durable image: one object per file or folder as the disk holds it after a cut. Every
// model step runs under model_mu together with the call it follows, so calls and steps come
// in one order.
struct Durable {
    bool folder = false;
    std::string bytes;                 // a file's bytes as of its last sync
    std::map<std::string, int> names;  // a folder's names as of its last sync
};
std::mutex model_mu;
std::map<int, Durable> durable;  // by object
std::map<ino_t, int> live;       // the backing file's inode -> its object
int next_object = 1;
int root_object = 0;

bool modelled() { return durability != Durability::Kept; }

std::string parent_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

bool read_whole(const std::string& path, std::string& out) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    close(fd);
    return n == 0;
}

// A fresh object for the backing file at `path` (just made, or found at the start).
int new_object(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return 0;
    const int id = next_object++;
    durable[id].folder = S_ISDIR(st.st_mode);
    live[st.st_ino] = id;
    return id;
}

// The object of the backing file at `path`; a new, empty one when it has none.
int object_of(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return 0;
    const auto it = live.find(st.st_ino);
    return it != live.end() ? it->second : new_object(path);
}

// The folder's names as they are now become its durable names.
void sync_names(const std::string& folder) {
    const int id = object_of(folder);
    DIR* dir = opendir(folder.c_str());
    if (id == 0 || !dir) {
        if (dir) closedir(dir);
        return;
    }
    std::map<std::string, int> names;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (const int child = object_of(folder + "/" + name)) names[name] = child;
    }
    closedir(dir);
    durable[id].names = std::move(names);
}

// Everything under `folder` as it is now is durable (the start, and after a cut).
void take_all(const std::string& folder) {
    const int id = object_of(folder);
    sync_names(folder);
    for (const auto& [name, child] : durable[id].names) {
        const std::string path = folder + "/" + name;
        if (durable[child].folder) take_all(path);
        else read_whole(path, durable[child].bytes);
    }
}

void start_model() {
    durable.clear();
    live.clear();
    root_object = object_of(backing);
    take_all(backing);
}

// A name `path` is about to lose its file: a file of one link is gone with it, and an
// inode number the backing folder hands out again is another file.
void losing_name(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || st.st_nlink <= 1))
        live.erase(st.st_ino);
}

// After a call that changed the names of `folder`: "mild" keeps them at once.
void names_changed(const std::string& folder) {
    if (durability == Durability::Mild) sync_names(folder);
}

void remove_tree(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    for (const auto& name : names) {
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            remove_tree(path);
            rmdir(path.c_str());
        } else {
            unlink(path.c_str());
        }
    }
}

// Writes the durable image of folder `id` at `folder`; a file with two names gets a link.
void put_back(int id, const std::string& folder, std::map<int, std::string>& written) {
    for (const auto& [name, child] : durable[id].names) {
        const std::string path = folder + "/" + name;
        const Durable& d = durable[child];
        if (d.folder) {
            mkdir(path.c_str(), 0755);
            put_back(child, path, written);
        } else if (const auto w = written.find(child); w != written.end()) {
            link(w->second.c_str(), path.c_str());
        } else {
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) continue;
            size_t at = 0;
            while (at < d.bytes.size()) {
                const ssize_t n = write(fd, d.bytes.data() + at, d.bytes.size() - at);
                if (n <= 0) break;
                at += size_t(n);
            }
            close(fd);
            written[child] = path;
        }
    }
}

// The power goes: the backing folder keeps only what was durable.
void power_cut() {
    std::lock_guard lock(model_mu);
    if (!modelled()) return;
    remove_tree(backing);
    std::map<int, std::string> written;
    put_back(root_object, backing, written);
    start_model();
}

// Holds the model while a call and its step run; empty for "kept".
std::unique_lock<std::mutex> model_lock() {
    return modelled() ? std::unique_lock(model_mu) : std::unique_lock<std::mutex>();
}

// --- end of the model ------------------------------------------------------------------------

void answer(char c) {
    while (write(STDOUT_FILENO, &c, 1) < 0 && errno == EINTR) {
    }
}

void* fs_init(fuse_conn_info*, fuse_config* cfg) {
    // No caching in the kernel: every call reaches this process, so a blocked share blocks it.
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    // The backing files' inode numbers, for identity checks; names-apart: the library's
    // numbers, one for each name.
    cfg->use_ino = names_apart ? 0 : 1;
    cfg->hard_remove = 1;  // an unlinked open file leaves no hidden file behind
    cfg->direct_io = 1;    // reads and writes are not served from the page cache
    answer('m');
    return nullptr;
}

int fs_getattr(const char* path, struct stat* st, fuse_file_info* fi) {
    requested("getattr", path);
    if (int rc = gate(true)) return rc;
    if (fi) return result(fstat(int(fi->fh), st));
    return result(lstat(real(path).c_str(), st));
}

int fs_access(const char* path, int mask) {
    requested("access", path);
    if (int rc = gate(true)) return rc;
    return result(access(real(path).c_str(), mask));
}

int fs_readlink(const char* path, char* buf, size_t size) {
    requested("readlink", path);
    if (int rc = gate(true)) return rc;
    ssize_t n = readlink(real(path).c_str(), buf, size - 1);
    if (n < 0) return -errno;
    buf[n] = '\0';
    return 0;
}

int fs_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*,
               fuse_readdir_flags) {
    requested("readdir", path);
    if (int rc = gate(true)) return rc;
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

// After a call that made `path` (rc 0): a new object, and its folder's names changed.
int made(int rc, const std::string& path) {
    if (rc == 0 && modelled()) {
        new_object(path);
        names_changed(parent_of(path));
    }
    return rc;
}

// After a call that changed the names of the folders of `a` and `b` (rc 0).
int renamed(int rc, const std::string& a, const std::string& b) {
    if (rc == 0) {
        names_changed(parent_of(a));
        if (parent_of(b) != parent_of(a)) names_changed(parent_of(b));
    }
    return rc;
}

int fs_mknod(const char* path, mode_t mode, dev_t rdev) {
    requested("mknod", path);
    if (int rc = gate()) return rc;
    const auto lock = model_lock();
    const std::string p = real(path);
    if (S_ISFIFO(mode)) return made(result(mkfifo(p.c_str(), mode)), p);
    return made(result(mknod(p.c_str(), mode, rdev)), p);
}

int fs_mkdir(const char* path, mode_t mode) {
    requested("mkdir", path);
    if (int rc = gate()) return rc;
    const auto lock = model_lock();
    const std::string p = real(path);
    return made(result(mkdir(p.c_str(), mode)), p);
}

int fs_unlink(const char* path) {
    requested("unlink", path);
    if (int rc = gate()) return rc;
    const auto lock = model_lock();
    const std::string p = real(path);
    if (modelled()) losing_name(p);
    const int rc = renamed(result(unlink(p.c_str())), p, p);
    deleted(path);
    return rc;
}

int fs_rmdir(const char* path) {
    requested("rmdir", path);
    if (int rc = gate()) return rc;
    const auto lock = model_lock();
    const std::string p = real(path);
    if (modelled()) losing_name(p);
    return renamed(result(rmdir(p.c_str())), p, p);
}

int fs_symlink(const char* target, const char* path) {
    requested("symlink", path);
    if (int rc = gate()) return rc;
    const auto lock = model_lock();
    const std::string p = real(path);
    return made(result(symlink(target, p.c_str())), p);
}

int fs_rename(const char* from, const char* to, unsigned int flags) {
    requested("rename", from, to);
    if (int rc = gate()) return rc;
    if (names_apart && flags != 0) return -EINVAL;
    const auto lock = model_lock();
    const std::string a = real(from), b = real(to);
    if (modelled() && !(flags & RENAME_EXCHANGE)) losing_name(b);
    const int rc =
        renamed(result(renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), flags)), a, b);
    if (rc == 0) rename_answered(from, to);
    return rc;
}

int fs_link(const char* from, const char* to) {
    requested("link", to, from);
    if (int rc = gate()) return rc;
    const auto lock = model_lock();
    const std::string a = real(from), b = real(to);
    return renamed(result(link(a.c_str(), b.c_str())), b, b);
}

int fs_chmod(const char* path, mode_t mode, fuse_file_info* fi) {
    requested("chmod", path);
    if (int rc = gate()) return rc;
    if (fi) return result(fchmod(int(fi->fh), mode));
    return result(chmod(real(path).c_str(), mode));
}

int fs_chown(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi) {
    requested("chown", path);
    if (int rc = gate()) return rc;
    if (fi) return result(fchown(int(fi->fh), uid, gid));
    return result(lchown(real(path).c_str(), uid, gid));
}

int fs_truncate(const char* path, off_t size, fuse_file_info* fi) {
    requested("truncate", path);
    if (int rc = gate()) return rc;
    if (fi) return result(ftruncate(int(fi->fh), size));
    return result(truncate(real(path).c_str(), size));
}

int fs_utimens(const char* path, const timespec tv[2], fuse_file_info* fi) {
    requested("utimens", path);
    if (int rc = gate()) return rc;
    if (fi) return result(futimens(int(fi->fh), tv));
    return result(utimensat(AT_FDCWD, real(path).c_str(), tv, AT_SYMLINK_NOFOLLOW));
}

int fs_create(const char* path, mode_t mode, fuse_file_info* fi) {
    requested("create", path);
    if (int rc = gate()) return rc;
    const auto lock = model_lock();
    const std::string p = real(path);
    struct stat before {};
    const bool existed = lstat(p.c_str(), &before) == 0;
    int fd = open(p.c_str(), fi->flags, mode);
    if (fd < 0) return -errno;
    fi->fh = uint64_t(fd);
    if (!existed) made(0, p);
    return 0;
}

int fs_open(const char* path, fuse_file_info* fi) {
    requested("open", path);
    if (int rc = gate()) return rc;
    int fd = open(real(path).c_str(), fi->flags);
    if (fd < 0) return -errno;
    fi->fh = uint64_t(fd);
    return 0;
}

int fs_read(const char* path, char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    requested("read", path);
    reading(path, fi->fh);
    if (int rc = gate()) return rc;
    return result(int(pread(int(fi->fh), buf, size, offset)));
}

int fs_write(const char*, const char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    requested("write", nullptr);
    if (int rc = gate()) return rc;
    return result(int(pwrite(int(fi->fh), buf, size, offset)));
}

int fs_statfs(const char* path, struct statvfs* st) {
    requested("statfs", path);
    if (int rc = gate()) return rc;
    return result(statvfs(real(path).c_str(), st));
}

// The name whose closes answer late (slow-close=), and by how much.
std::string slow_close_name;
int slow_close_ms = 0;

int fs_flush(const char* path, fuse_file_info* fi) {
    requested("flush", path);
    flushing(fi->fh);
    if (int rc = gate()) return rc;
    // FUSE names no path for the flush of a file deleted while open.
    const char* name = path ? std::strrchr(path, '/') : nullptr;
    if (path && slow_close_ms > 0 && slow_close_name == (name ? name + 1 : path))
        std::this_thread::sleep_for(std::chrono::milliseconds(slow_close_ms));
    return 0;
}

int fs_release(const char*, fuse_file_info* fi) {
    requested("release", nullptr);
    gate();  // the descriptor goes whatever the waiting gave
    close(int(fi->fh));
    return 0;
}

int fs_fsync(const char* path, int datasync, fuse_file_info* fi) {
    requested("fsync", path);
    if (int rc = gate()) return rc;
    const auto lock = model_lock();
    const int rc = result(datasync ? fdatasync(int(fi->fh)) : fsync(int(fi->fh)));
    if (rc == 0 && modelled()) {
        // The bytes as they are now, whatever name the file has by now.
        struct stat st {};
        if (fstat(int(fi->fh), &st) == 0) {
            const auto it = live.find(st.st_ino);
            const int id = it != live.end() ? it->second : object_of(real(path));
            std::string bytes;
            const std::string self = "/proc/self/fd/" + std::to_string(fi->fh);
            if (id != 0 && read_whole(self, bytes)) durable[id].bytes = std::move(bytes);
        }
    }
    return rc;
}

int fs_fsyncdir(const char* path, int, fuse_file_info*) {
    requested("fsyncdir", path);
    if (int rc = gate()) return rc;
    const auto lock = model_lock();
    if (modelled()) sync_names(real(path));
    return 0;
}

int fs_fallocate(const char*, int mode, off_t offset, off_t length, fuse_file_info* fi) {
    requested("fallocate", nullptr);
    if (int rc = gate()) return rc;
    return result(fallocate(int(fi->fh), mode, offset, length));
}

// The library answers a folder's open and release itself; a slow share answers them late too.
int fs_opendir(const char* path, fuse_file_info*) {
    requested("opendir", path);
    return 0;
}

int fs_releasedir(const char* path, fuse_file_info*) {
    requested("releasedir", path);
    return 0;
}

// Written once the file system has ended: the control thread then ends too, before main
// returns and the gate's condition variable is destroyed.
int wake[2] = {-1, -1};

// Reads the control until its end; then unblocks and ends the file system (its signal
// handler unmounts). Ends without a word when the file system ended first.
void control() {
    char c = 0;
    for (;;) {
        pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {wake[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (p[1].revents) return;
        ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (c == 'b' || c == 'n' || c == 'u') {
            set_blocked(c != 'u', c == 'n');
            answer('k');
        } else if (c == 'd') {
            block_after_delete();
            answer('k');
        } else if (c == 'D' || c == 'R' || c == 'A') {
            std::string name;
            char n = 0;
            while (read(STDIN_FILENO, &n, 1) == 1 && n != '\n') name += n;
            block_after_change_of(c, name);
            answer('k');
        } else if (c == 'w' || c == 'l' || c == 's') {
            std::string text;
            char n = 0;
            while (read(STDIN_FILENO, &n, 1) == 1 && n != '\n') text += n;
            if (c == 'w') delay_ms.store(std::atoi(text.c_str()));
            else if (c == 's') soft_ms.store(std::atoi(text.c_str()));
            else log_to(text);
            answer('k');
        } else if (c == 'T' || c == 'P' || c == 'H' || c == 'O') {
            std::string text;
            char n = 0;
            while (read(STDIN_FILENO, &n, 1) == 1 && n != '\n') text += n;
            if (c == 'T') trip_at(text);
            else if (c == 'P') cut_armed(text);
            else hold_armed(text, c == 'O');
            answer('k');
        } else if (c == 'c') {
            power_cut();
            answer('k');
        } else if (c == 'r' || c == 'f') {
            std::string name;
            char n = 0;
            while (read(STDIN_FILENO, &n, 1) == 1 && n != '\n') name += n;
            std::lock_guard lock(trigger_mu);
            trigger_name = name;
            read_handle.reset();
            (c == 'r' ? block_at_read : block_at_flush) = true;
            answer('k');
        }
    }
    set_blocked(false);
    kill(getpid(), SIGTERM);
}

// Takes "slow-close=NAME:MS"; false for anything else.
bool take_slow_close(const std::string& option) {
    const std::string prefix = "slow-close=";
    const size_t colon = option.rfind(':');
    if (option.rfind(prefix, 0) != 0 || colon == std::string::npos || colon <= prefix.size())
        return false;
    slow_close_name = option.substr(prefix.size(), colon - prefix.size());
    slow_close_ms = std::atoi(option.c_str() + colon + 1);
    return slow_close_ms > 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc >= 4 ? argv[3] : "kept";
    bool options_taken = argc >= 3 && argc <= 6;
    for (int i = 4; i < argc && options_taken; ++i) {
        if (std::strcmp(argv[i], "names-apart") == 0) names_apart = true;
        else options_taken = take_slow_close(argv[i]);
    }
    if (!options_taken || (mode != "kept" && mode != "strict" && mode != "mild")) {
        fprintf(stderr,
                "usage: dead_share_fs BACKING MOUNTPOINT [kept|strict|mild] "
                "[slow-close=NAME:MS] [names-apart]\n");
        return 2;
    }
    durability = mode == "strict" ? Durability::Strict
                 : mode == "mild" ? Durability::Mild
                                  : Durability::Kept;
    char* resolved = realpath(argv[1], nullptr);
    if (!resolved) {
        fprintf(stderr, "dead_share_fs: %s: %s\n", argv[1], strerror(errno));
        return 2;
    }
    backing = resolved;
    free(resolved);
    if (modelled()) start_model();
    if (pipe2(wake, O_CLOEXEC) != 0) {
        fprintf(stderr, "dead_share_fs: pipe: %s\n", strerror(errno));
        return 2;
    }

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
    // A folder's sync matters only to a power cut; without one the kernel is told there is
    // none, and takes every folder sync as done without asking, blocked or not.
    if (modelled()) ops.fsyncdir = fs_fsyncdir;
    ops.fallocate = fs_fallocate;
    ops.opendir = fs_opendir;
    ops.releasedir = fs_releasedir;

    // The control thread takes no stop signal: they go to the file system's own handlers.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::thread controller(control);
    pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);

    char name[] = "dead_share_fs";
    char foreground[] = "-f";
    char options[] = "-o";
    char fsname[] = "fsname=dead_share,subtype=dead_share,max_threads=64,max_idle_threads=8";
    char* args[] = {name, foreground, options, fsname, argv[2], nullptr};
    const int rc = fuse_main(5, args, &ops, nullptr);
    const char end = 'e';
    while (write(wake[1], &end, 1) < 0 && errno == EINTR) {
    }
    controller.join();
    return rc;
}
