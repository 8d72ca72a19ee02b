/*
 * Holds one process-wide Dispatch, a function-local static with the armed mode, the silent flag,
 * the handler, the last code and the handler depth. The arm and rearm functions only set those
 * fields. raise_error stores the code and then chooses: during a running handler, or with nothing
 * armed, it shows the box; in silent mode it sets the flag; otherwise it calls a copy of the
 * handler inside a HandlerScope. Ending the program always means throwing ProgramExit.
 * errors_reset is registered with the Program state group.
 */
#include "console/errors.h"

#include "console/error_box.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/state_registry.h"

namespace con {

namespace {

// armed_handler and rearm cast this enum to int and back, so its order (0 None, 1 Silent, 2
// Handler) is the meaning of ArmedHandler.kind.
enum class Armed { None, Silent, Handler };

struct Dispatch {
    Armed armed = Armed::None;
    int* flag = nullptr;
    ErrorHandler handler;
    int last = 0;
    int handler_depth = 0;  // > 0 while a handler runs
};

Dispatch& dispatch() {
    static Dispatch d;
    return d;
}

// Counts a running handler, also when it leaves by an exception (ProgramExit).
struct HandlerScope {
    HandlerScope() { ++dispatch().handler_depth; }
    // Also runs while a ProgramExit unwinds out of the handler, so the depth never stays raised.
    ~HandlerScope() { --dispatch().handler_depth; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};

void unhandled(int code, const std::string& place) {
    // Division by zero gets no Yes/No choice: end_program waits for a key and throws, so the
    // question below is never reached.
    if (code == err::DivisionByZero) {
        show_error_notice(code, place, error_message(code));
        end_program(exit_status::ErrorEnded);
    }
    if (!ask_continue_after_error(code, place, error_message(code)))
        end_program_now(exit_status::ErrorEnded);
}

}  // namespace

void arm_handler(ErrorHandler h) {
    Dispatch& d = dispatch();
    // An empty std::function disarms, so no handler is ever armed that cannot be called.
    if (!h) {
        disarm_handler();
        return;
    }
    d.armed = Armed::Handler;
    d.handler = std::move(h);
    d.flag = nullptr;
}

void arm_silent(int* flag) {
    Dispatch& d = dispatch();
    d.armed = Armed::Silent;
    d.flag = flag;
    d.handler = nullptr;
}

void disarm_handler() {
    Dispatch& d = dispatch();
    d.armed = Armed::None;
    d.flag = nullptr;
    d.handler = nullptr;
}

bool handler_armed() { return dispatch().armed != Armed::None; }

ArmedHandler armed_handler() {
    const Dispatch& d = dispatch();
    return {static_cast<int>(d.armed), d.flag, d.handler};
}

void rearm(const ArmedHandler& armed) {
    Dispatch& d = dispatch();
    d.armed = static_cast<Armed>(armed.kind);
    d.flag = armed.flag;
    d.handler = armed.handler;
}

void raise_error(int code, const std::string& place) {
    Dispatch& d = dispatch();
    // Stored before any dispatch, so last_error also sees failures that were swallowed silently or
    // raised inside a handler.
    d.last = code;
    if (d.handler_depth > 0) {
        // A failure inside a handler would only call the handler again.
        unhandled(code, place);
        return;
    }
    switch (d.armed) {
        case Armed::Silent:
            // With a null flag the failure is still swallowed, only no flag is set.
            if (d.flag) *d.flag = 1;
            return;
        case Armed::Handler: {
            // A copy: the handler may arm another handler or disarm itself while it runs.
            ErrorHandler h = d.handler;
            HandlerScope scope;
            h(code);
            return;
        }
        case Armed::None: unhandled(code, place); return;
    }
}

int last_error() { return dispatch().last; }

void errors_reset() {
    disarm_handler();
    dispatch().last = 0;
}

void end_program(int status) {
    write_bottom_prompt("Press any key to continue");
    keyboard().wait_key(KeyQueue::kNoTimeout);
    end_program_now(status);
}

void end_program_now(int status) {
    ProgramExit e;
    e.status = status;
    throw e;
}

namespace {
// Program state: no handler armed, no last error.
[[maybe_unused]] const bool kStateRegistered =
    register_state(StateGroup::Program, [] { errors_reset(); });
}  // namespace

}  // namespace con
