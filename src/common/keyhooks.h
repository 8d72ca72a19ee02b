// Key-wait hooks, installed for a scope.
//
// A program's background work runs between the passes of GetKeyPolling's wait: the
// before-wait and idle hooks of a key reader dialect (KeyReaderOptions). A KeyWaitHooks
// scope installs them and puts back the ones they replaced when it ends, so the work runs
// only while the screen that wants it is up:
//   common::KeyWaitHooks import([](bool key_taken) { return ImportPass(key_taken); });
//
// NoIdle switches every key reader's hooks off while it lasts (scopes nest; the hooks run
// again once the outermost has ended). The shared dialogs that wait through GetKeyPolling,
// the device-error pop-up and the video-page warning, run under NoIdle, so background work
// never runs inside the dialog that may be reporting its own failure. (The Unhandled Error
// box and receive's disk-error dialog read the key queue themselves: no hook runs there.)
//
// A dialog that does background work on purpose does it itself: the calculator's key help
// reads the keys itself and runs profile().calculator.help_idle on each pass. That runs
// whenever no NoIdle scope is open, so the key help opened from an ordinary key wait (F2,
// then F9) does its work, and opened from inside a NoIdle dialog it does not.
#pragma once

#include <functional>

#include "common/profile_keys.h"

namespace common {

class KeyWaitHooks {
public:
    using Idle = std::function<bool(bool key_taken)>;
    using BeforeWait = std::function<bool()>;
    using IdleBusy = std::function<bool()>;

    // Installs the hooks into the program's key reader (profile().keys); an empty hook is
    // none. `busy`: KeyReaderOptions::idle_busy.
    explicit KeyWaitHooks(Idle idle, BeforeWait before_wait = {}, IdleBusy busy = {});
    // Into a dialect of its own (a program's second reader).
    KeyWaitHooks(KeyReaderOptions& reader, Idle idle, BeforeWait before_wait = {},
                 IdleBusy busy = {});
    ~KeyWaitHooks();
    KeyWaitHooks(const KeyWaitHooks&) = delete;
    KeyWaitHooks& operator=(const KeyWaitHooks&) = delete;

private:
    KeyReaderOptions& reader_;
    Idle saved_idle_;
    BeforeWait saved_before_wait_;
    IdleBusy saved_busy_;
};

class NoIdle {
public:
    NoIdle();
    ~NoIdle();
    NoIdle(const NoIdle&) = delete;
    NoIdle& operator=(const NoIdle&) = delete;
};

// True while a NoIdle scope is open: the key readers run no hooks, the calculator's key
// help no idle work.
bool IdleSuppressed();

}  // namespace common
