// A share that stops answering, for the tests of what a station does then.
#pragma once

#include <sys/types.h>

#include <string>

namespace testing_support {

// A folder that passes every operation through to a backing folder, mounted with FUSE
// (libfuse3). While it is blocked, every operation on it (lookup, getattr, open, create,
// read, write, fsync, rename, unlink, readdir, ...) waits until it is unblocked, as on a
// hard-mounted share whose server stopped answering; SIGTERM does not end the wait, SIGKILL
// does (as with FUSE's killable waits).
//
// Its durability says what power_cut() keeps of the backing folder: Kept keeps everything
// (a server that stays up); Strict keeps a file's bytes as of its last fsync and a folder's
// names as of the folder's last fsync; Mild keeps every name change as made (in order) and
// a file's bytes as of its last fsync, as most journalling file systems do.
enum class Durability { Kept, Strict, Mild };

// A file of the share whose every close answers late: each close of a file named `name` (in
// any folder of the share) takes `seconds` more, blocked or not, as on a loaded server.
struct SlowClose {
    std::string name;
    double seconds = 0;
};

// How the share numbers the names of a file: each file one inode number (its names share it,
// as on a local disk), or each name a number of its own, as sshfs gives them (the two names of
// a hard link are two numbers; a rename keeps its name's), where a rename with flags
// (RENAME_NOREPLACE) is refused with EINVAL too.
enum class LinkNames { OneFile, Apart };

class DeadShare {
public:
    // Mounts at a fresh temporary folder.
    explicit DeadShare(const std::string& backing, Durability durability = Durability::Kept,
                       const SlowClose& slow_close = {}, LinkNames names = LinkNames::OneFile);
    ~DeadShare();  // unblocks, unmounts, ends the file system process
    DeadShare(const DeadShare&) = delete;
    DeadShare& operator=(const DeadShare&) = delete;
    bool mounted() const;             // false where FUSE cannot mount here: the test skips
    const std::string& path() const;  // the mount point: use it as the share
    void block();                     // from now on every operation waits
    // From now on every operation but the looks at names (getattr, readdir: a name resolves)
    // waits, as on a share whose server answers those from a cache.
    void block_all_but_names();
    // block_all_but_names() as soon as the next delete on the share has answered.
    void block_all_but_names_after_next_delete();
    // block_all_but_names() as soon as the next delete of the file `name` of the share
    // ("SHOP.KIT"), the next rename onto it, or the next rename away from it, has answered.
    // `name` may hold '*', any run of characters (".~SHOP.KIT.*.taken").
    void block_all_but_names_after_delete_of(const std::string& name);
    void block_all_but_names_after_rename_onto(const std::string& name);
    void block_all_but_names_after_rename_from(const std::string& name);
    void unblock();  // the waiting operations go on
    // Trips the share: from the n-th request (counted from now) of one of `kinds` on the file
    // `name` of the share ("_YSTORE.RCV"; either name of a rename or a link; '*' any run of
    // characters) on, every request waits, that one too, as on a share whose server stops
    // answering just as that request reaches it. `kinds`: the requests' names as log_requests writes them, comma-separated
    // ("unlink,rename").
    void block_at_request(const std::string& kinds, const std::string& name, int n = 1);
    // From now on each request of one of `kinds` on the file `name` of the share ('*' as
    // above) waits `seconds` before it is made, blocked or not, while the others answer at
    // once: a share whose server is slow on those requests alone (0 ends it).
    void hold_requests(const std::string& kinds, const std::string& name, double seconds);
    // Counts the requests of one process: from the first request on the file `start` of the
    // share ("data/_HOP.KIT") on, each request of the process that made it is numbered (that
    // one is 1) and written as a line to the host file `log` ("3 rename /data/SHOP.KIT"). At
    // the n-th (0: never), before it is answered, every request waits (as after block()) and
    // the power is cut (power_cut()); `log` then ends with the line "cut". So the power goes
    // just as that request reaches the disk.
    void cut_power_at_request(int n, const std::string& log, const std::string& start);
    // Holds the next request of one of `kinds` on the file `name` (as block_at_request says)
    // `seconds` before it is made, while the others go on: a change that lands late.
    void hold_request(const std::string& kinds, const std::string& name, double seconds);
    // Blocks itself at the next read of the file `name` of the share ("SHOP.KIT"), or at its
    // next close (flush) that follows a read of it.
    void block_at_next_read(const std::string& name);
    void block_at_next_close_after_read(const std::string& name);
    // From now on every request answers `seconds` later, blocked or not: a share that is slow
    // but never dead (0 ends it).
    void set_delay(double seconds);
    // From now on an operation that waits while the share is blocked fails with EIO once it
    // has waited `seconds`, as on a soft-mounted share whose server stopped answering (0:
    // it waits until unblocked, as on a hard mount).
    void fail_waits_after(double seconds);
    // From now on a line for each request the share gets (its name and path) is appended to
    // the host file `log`: the round trips to the share ("" ends the log).
    void log_requests(const std::string& log);
    // The power goes and comes back: what was not durable is gone. Call it while no process
    // uses the share (one killed is gone once reaped).
    void power_cut();

private:
    bool command(char c, const std::string& text = "");
    void hold(char command_byte, const std::string& kinds, const std::string& name, double seconds);
    void end_file_system();

    std::string path_;
    pid_t pid_ = -1;
    int control_ = -1;  // a socket to the file system's standard input and output
    bool mounted_ = false;
};

// The reason to give GTEST_SKIP() when !mounted().
std::string dead_share_skip_reason();

}  // namespace testing_support
