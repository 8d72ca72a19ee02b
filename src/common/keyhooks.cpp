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

KeyWaitHooks::KeyWaitHooks(Idle idle, BeforeWait before_wait)
    : KeyWaitHooks(profile().keys, std::move(idle), std::move(before_wait)) {}

KeyWaitHooks::KeyWaitHooks(KeyReaderOptions& reader, Idle idle, BeforeWait before_wait)
    : reader_(reader),
      saved_idle_(std::exchange(reader.idle, std::move(idle))),
      saved_before_wait_(std::exchange(reader.before_wait, std::move(before_wait))) {}

KeyWaitHooks::~KeyWaitHooks() {
    reader_.idle = std::move(saved_idle_);
    reader_.before_wait = std::move(saved_before_wait_);
}

NoIdle::NoIdle() { ++no_idle_depth(); }

NoIdle::~NoIdle() { --no_idle_depth(); }

bool IdleSuppressed() { return no_idle_depth() > 0; }

}  // namespace common
