// The worker side of the bounded calls (bounded_calls.h): a thread kept ready for the next
// call, and its mailbox. Not for use outside the bounded calls.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "console/bounded/given_up_calls.h"
#include "console/fs_host.h"

namespace con::bounded {

// What one bounded call (an open, an exclusive create, a look at a folder) hands back.
struct CallAnswer {
    int error = 0;         // the call's console error; the resolution's when `host` is empty
    std::string host;      // the name's resolution
    bool existed = false;  // a create: the name was taken; a look: it is a folder
    HostOpen descriptor;   // an open: what it gave
    // A create: the file it made. What an answer of a call given up made
    // (this file, its witness, the descriptor) is undone; nothing else it met is touched.
    std::optional<FileIdentity> made;
    std::string witness;  // a create with a witness: its host path, once made
    IdentityLook look;    // a look at a file
    // A try of an anchor's lock: what it gave (the descriptor holding it in `descriptor`).
    ByteLock lock = ByteLock::Unsupported;
};

// The call itself, on the host name of its path, filling in `answer`.
using HostCall = std::function<void(const std::string& host, CallAnswer& answer)>;

// The thread of the bounded calls, and its mailbox for one call at a time. The program
// thread posts a request (`path`, `call`, then `requested`) and waits for `answered` (then
// `answer`); both sides poll for a short while before they sleep, so that back-to-back calls
// pass between two running threads without a wake-up each way. The thread holds it by a
// shared pointer, so one abandoned or given up stays valid until its thread ends. One given
// up is in the table of calls (given_up_calls.h) until its call ends.
struct CallWorker final : GivenUpCall {
    mutable std::mutex mu;                // for the two sleeps, and `given_up`
    std::condition_variable wake;         // the thread sleeps on it between requests
    std::condition_variable answer_came;  // the program thread sleeps on it for the answer
    std::atomic<bool> requested{false};
    std::atomic<bool> answered{false};
    std::atomic<bool> abandoned{false};  // the thread is to end
    // The call in flight is on a file that is no regular file (a FIFO, a device): what it
    // waits on is that file, not its share.
    std::atomic<bool> on_own_file{false};
    // When the share last answered the call in flight (its start, then each of its steps that
    // returned; answer_clock_ns, host_calls.h); 0 while there is none.
    std::atomic<long long> last_answer{0};
    // The call in flight is given up (nobody waits for it): when it ends, what it made is undone,
    // this is cleared and the thread ends.
    bool given_up = false;
    std::string path;  // the request
    HostCall call;
    CallAnswer answer;  // the answer

    bool is_given_up() const override;
    bool is_over() const override { return !is_given_up(); }  // a thread given up ends
};

// Starts a thread of the bounded calls (detached). Throws std::system_error when no thread
// can start.
void start_call_worker(const std::shared_ptr<CallWorker>& worker);

// Program thread: has `worker` (which has no request out) make `call` on the name of `path`
// and waits for it until `deadline`, or until one bound after the share last answered one of
// the call's steps when that is later (a share that answers each step is not given up). True
// with the answer in `out` when it answered; false when it did not (the thread is then given
// up: what the call given up made is undone, the descriptor it opened closed by its folder's
// queue, `given_up` is cleared, and it ends). Inside a work in turns (turns.h) the wait makes
// turn points through `turn` (which puts aside what the caller holds around the point).
bool call_on(CallWorker& worker, const std::string& path, HostCall call,
             std::chrono::steady_clock::time_point deadline, CallAnswer& out,
             const std::function<void()>& turn);

// Ends `worker`'s thread once it has no call out (what a call still to come makes is undone).
void abandon(CallWorker& worker);

// Has the ready thread make `call` on the name of `path` and waits at most
// kShareBoundSeconds. True with the answer when it answered; false when it did not (the
// thread is then given up on the path and the next call gets a new one; `folder` is known
// dead for the rest of the key, unless the call waits on a file that answers for itself, a
// FIFO or a device), when the call may not be made now (may_call_on), or when no thread can
// start. Program thread (bounded_calls.cpp).
bool call_bounded(const std::string& path, const std::string& folder, HostCall call,
                  CallAnswer& answer);

}  // namespace con::bounded
