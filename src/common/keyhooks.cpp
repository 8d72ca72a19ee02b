/*
 * Swaps the key reader's idle, before-wait and idle-busy hooks for the life of a KeyWaitHooks
 * object, and counts nested NoIdle scopes. The constructor exchanges each new hook into the reader
 * options and keeps the old one; the destructor moves the old ones back, so nested scopes must end
 * in reverse order. IdleSuppressed is true while any NoIdle lives.
 */
#include "common/keyhooks.h"

#include <utility>

#include "common/profile.h"

namespace common {

namespace {

// Open NoIdle scopes (the program thread's).
int& no_idle_depth() {
    static int depth = 0;
    return depth;
}

}  // namespace

KeyWaitHooks::KeyWaitHooks(Idle idle, BeforeWait before_wait, IdleBusy busy)
    : KeyWaitHooks(profile().keys, std::move(idle), std::move(before_wait), std::move(busy)) {}

KeyWaitHooks::KeyWaitHooks(KeyReaderOptions& reader, Idle idle, BeforeWait before_wait,
                           IdleBusy busy)
    : reader_(reader),
      saved_idle_(std::exchange(reader.idle, std::move(idle))),
      saved_before_wait_(std::exchange(reader.before_wait, std::move(before_wait))),
      saved_busy_(std::exchange(reader.idle_busy, std::move(busy))) {}

KeyWaitHooks::~KeyWaitHooks() {
    reader_.idle = std::move(saved_idle_);
    reader_.before_wait = std::move(saved_before_wait_);
    reader_.idle_busy = std::move(saved_busy_);
}

NoIdle::NoIdle() { ++no_idle_depth(); }

NoIdle::~NoIdle() { --no_idle_depth(); }

bool IdleSuppressed() { return no_idle_depth() > 0; }

}  // namespace common
