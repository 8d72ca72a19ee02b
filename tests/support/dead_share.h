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
class DeadShare {
public:
    explicit DeadShare(const std::string& backing);  // mounts at a fresh temporary folder
    ~DeadShare();  // unblocks, unmounts, ends the file system process
    DeadShare(const DeadShare&) = delete;
    DeadShare& operator=(const DeadShare&) = delete;
    bool mounted() const;             // false where FUSE cannot mount here: the test skips
    const std::string& path() const;  // the mount point: use it as the share
    void block();                     // from now on every operation waits
    void unblock();                   // the waiting operations go on

private:
    bool command(char c);
    void end_file_system();

    std::string path_;
    pid_t pid_ = -1;
    int control_ = -1;  // a socket to the file system's standard input and output
    bool mounted_ = false;
};

// The reason to give GTEST_SKIP() when !mounted().
std::string dead_share_skip_reason();

}  // namespace testing_support
