// Change notices of one open file, for a thread that follows what another program writes
// into it: a wait that ends when the file is written (inotify, where the file's system tells
// of every write made to it: a local disk's), when another thread wakes it, or at its
// time-out. A file on a share (NFS, SMB, a FUSE file system ...) is told of no write that
// another machine makes: there the follower looks at the file at a pace of its own.
#pragma once

#include "console/range_reader.h"

namespace con {

class FileChanges {
public:
    FileChanges();  // the wake, at once; nothing watched yet
    ~FileChanges();
    FileChanges(const FileChanges&) = delete;
    FileChanges& operator=(const FileChanges&) = delete;

    // Watches the file that `file` reads through its open descriptor (a bounded reader's
    // job), in place of the one watched before. True when its file system gives notices of
    // writes; false for a share's file, a reader with no descriptor, or no watch to be had
    // (the system's limit of watches reached).
    bool watch(const RangeReader& file);
    // Whether notices come for the file watched now: false once they stop (the watch was
    // removed) or before any watch.
    bool gives_notices() const { return notices_ >= 0; }

    enum class Woke { Changed, Woken, TimedOut };
    // Waits up to `seconds` of real time (negative: no time-out). Changed: the file was
    // written (or notices were lost: it may have been); Woken: wake() was called; both are
    // taken by the wait that reports them, and one that came before the wait ends it at once.
    // With both, Changed comes first and the next wait reports Woken.
    Woke wait(double seconds);
    // Any thread: ends the present wait, or the next one.
    void wake();

private:
    void stop_notices();

    int notices_ = -1;  // the inotify descriptor, while the file gives notices
    int wakes_ = -1;    // an eventfd
};

}  // namespace con
