// The per-folder closer threads and the table of the closes each folder has waiting.
#include "console/bounded_close.h"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "console/brief_poll.h"
#include "console/dospath.h"
#include "console/fs_host.h"

namespace con::bounded {

namespace {

// One folder's closes: those waiting for the closer, and the one in progress. A caller that
// wants its close done waits until `closed` reaches the number its close was handed under.
struct FolderCloses {
    std::condition_variable wake;  // the closer sleeps on it for the next descriptor
    std::condition_variable done;  // callers sleep on it for their close
    std::deque<int> fds;
    std::atomic<size_t> queued{0};  // the size of `fds`, for the closer's poll
    std::uint64_t handed = 0;       // closes handed to this folder's closer
    std::uint64_t closed = 0;       // closes it has made
    bool closing = false;           // the closer is in a close, since `close_began`
    std::chrono::steady_clock::time_point close_began;
};

struct Closes {
    std::mutex mu;
    std::map<std::string, std::shared_ptr<FolderCloses>> folders;  // by folder_key (dospath.h)
};

Closes& closes() {
    static Closes* c = new Closes;  // the threads may outlive the statics
    return *c;
}

// A closer that has had nothing to close for this long ends; the next close in its folder
// starts another.
constexpr auto kCloserIdle = std::chrono::seconds(30);
// A close that has not returned after this long waits for a share that stopped answering.
constexpr auto kCloseBound = std::chrono::seconds(2);
// After a close the closer polls this long for the next before it sleeps: a file's close
// comes a few microseconds after the next open (a table's, then its index's), and waking a
// sleeping closer for each costs more than the close.
constexpr auto kCloserPoll = std::chrono::microseconds(100);

void closer_loop(std::string folder, std::shared_ptr<FolderCloses> mine) {
    Closes& c = closes();
    std::unique_lock lock(c.mu);
    for (;;) {
        if (mine->fds.empty()) {
            lock.unlock();
            poll_for(kCloserPoll, [&] { return mine->queued.load() > 0; });
            lock.lock();
        }
        if (!mine->wake.wait_for(lock, kCloserIdle, [&] { return !mine->fds.empty(); })) {
            c.folders.erase(folder);
            return;
        }
        const int fd = mine->fds.front();
        mine->fds.pop_front();
        mine->queued.store(mine->fds.size());
        mine->closing = true;
        mine->close_began = std::chrono::steady_clock::now();
        lock.unlock();
        ::close(fd);
        lock.lock();
        mine->closing = false;
        ++mine->closed;
        mine->done.notify_all();
    }
}

}  // namespace

bool close_in_folder(UniqueFd fd, const std::string& path,
                     std::chrono::steady_clock::duration wait) {
    if (!fd) return true;
    Closes& c = closes();
    std::unique_lock lock(c.mu);
    const std::string folder = folder_key(path);
    auto found = c.folders.find(folder);
    if (found == c.folders.end()) {
        try {
            auto started = std::make_shared<FolderCloses>();
            std::thread(closer_loop, folder, started).detach();
            found = c.folders.emplace(folder, std::move(started)).first;
        } catch (const std::system_error&) {
            lock.unlock();
            fd.close();  // no thread to spare: closed here
            return true;
        }
    }
    const std::shared_ptr<FolderCloses> mine = found->second;
    mine->fds.push_back(fd.release());
    mine->queued.store(mine->fds.size());
    const std::uint64_t number = ++mine->handed;
    mine->wake.notify_one();
    if (wait <= wait.zero()) return false;
    return mine->done.wait_for(lock, wait, [&] { return mine->closed >= number; });
}

bool closes_pile_up(const std::string& path) {
    Closes& c = closes();
    std::lock_guard lock(c.mu);
    const auto found = c.folders.find(folder_key(path));
    if (found == c.folders.end()) return false;
    const FolderCloses& f = *found->second;
    return f.closing && std::chrono::steady_clock::now() - f.close_began >= kCloseBound &&
           f.fds.size() + 1 >= size_t(kMaxWaitingCloses);
}

}  // namespace con::bounded
