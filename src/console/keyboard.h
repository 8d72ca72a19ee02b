// The keyboard queue: at most 15 pending keys, each one byte (an ordinary key) or a zero
// byte followed by a PC scan code (an extended key). Filled by the backend's thread,
// emptied by the program thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace con {

// PC scan codes of extended keys.
namespace pc {
constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67,
              F10 = 68, F11 = 133, F12 = 134;
constexpr int ShiftF1 = 84, CtrlF1 = 94, AltF1 = 104;  // + 0..9 for F1..F10
constexpr int ShiftF11 = 133, ShiftF12 = 134;          // the same as F11 and F12
constexpr int CtrlF11 = 137, CtrlF12 = 138, AltF11 = 139, AltF12 = 140;
constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Center = 76, Right = 77, End = 79,
              Down = 80, PgDn = 81, Ins = 82, Del = 83;
constexpr int CtrlHome = 119, CtrlUp = 141, CtrlPgUp = 132, CtrlLeft = 115, CtrlRight = 116,
              CtrlEnd = 117, CtrlDown = 145, CtrlPgDn = 118, CtrlIns = 146, CtrlDel = 147;
constexpr int AltHome = 151, AltUp = 152, AltPgUp = 153, AltLeft = 155, AltRight = 157,
              AltEnd = 159, AltDown = 160, AltPgDn = 161, AltIns = 162, AltDel = 163;
constexpr int ShiftTab = 15, CtrlTab = 148, AltBackspace = 14;
constexpr int Alt1 = 120, Alt0 = 129, AltMinus = 130, AltEquals = 131;  // Alt+2 = 121 ...
constexpr int Alt2 = 121, Alt9 = 128;
constexpr int CtrlTwo = 3;
// Alt with punctuation.
constexpr int AltLeftBracket = 26, AltRightBracket = 27, AltSemicolon = 39, AltApostrophe = 40,
              AltGrave = 41, AltBackslash = 43, AltComma = 51, AltPeriod = 52, AltSlash = 53;
// Alt+letters: Q-P 16-25, A-L 30-38, Z-M 44-50.
int alt_letter(char letter);  // 'A'..'Z' or 'a'..'z' -> code, 0 for others
// Alt+digit: '1'..'9' -> 120..128, '0' -> 129; 0 for others.
int alt_digit(char digit);
}  // namespace pc

// A key as the queue holds it: "x" (one byte) or "\0" + code (extended).
using KeyString = std::string;
inline KeyString ext_key(int code) { return KeyString{'\0', static_cast<char>(code)}; }
inline bool is_ext_key(const KeyString& k) { return k.size() == 2 && k[0] == '\0'; }
// The code byte of an extended key (0 for an ordinary key).
inline int ext_code(const KeyString& k) {
    return is_ext_key(k) ? static_cast<unsigned char>(k[1]) : 0;
}

class KeyQueue {
public:
    static constexpr size_t kCapacity = 15;
    // wait_key with this timeout waits until a key comes.
    static constexpr double kNoTimeout = -1;

    // Backend side: add a key; a key beyond the 15th is dropped (returns false).
    bool push(const KeyString& key);

    // Program side. inkey_string: the next key without waiting, "" when none.
    KeyString inkey_string();
    // Waits up to `seconds` (on the program clock; negative: no time-out) for a key;
    // returns it, or "" on time-out. Does not spin: blocks on a condition variable (real
    // clock), lets the script feeder act (headless), or, on a virtual clock with no feeder,
    // moves the clock on by the time-out.
    KeyString wait_key(double seconds);
    // Another thread has news for the program thread (a file it follows was written): the
    // program's present wait_key ends at once without a key, or its next one does when none
    // is under way. Any thread.
    void wake_wait();
    // Headless scripting, on the program thread: sleeps up to `seconds` of real time, or
    // until wake_wait(); true when it was woken (the wake is taken). Ends the program (throws
    // ProgramExit, status 0) when interrupted before or during the sleep, as pause() does.
    bool doze(double seconds);
    // Lets `seconds` of real time pass without taking a key (keys that come stay queued),
    // asleep on the queue's condition: the real clock's sleep. Ends the program (throws
    // ProgramExit, status 0) when interrupted before or during the pause.
    void pause(double seconds);
    // Drops every pending key. Never asks the feeder, so routines that drop type-ahead use
    // this (a loop of inkey_string() would take every key of a script).
    void drain();
    size_t pending() const;
    // How often the program has looked at the queue (inkey_string, wait_key): what it does
    // between two looks is the handling of one key.
    unsigned long long looks() const { return looks_.load(std::memory_order_relaxed); }

    // Headless scripting: called on the program thread whenever the program looks at an
    // empty queue. It may push a key, let time pass, or end the program. `timeout` is how
    // long the program is prepared to wait (0 for a poll, negative for no time-out).
    using Feeder = std::function<void(double timeout)>;
    void set_feeder(Feeder f);
    bool has_feeder() const;

    // Asks the program to stop (window closed): wakes a waiting or pausing program, and
    // from then on every wait, poll and pause ends the program (throws ProgramExit with
    // status 0) until reset().
    void interrupt();

    // Asks the program to stop outside a pass (a SIGTERM, SIGHUP or SIGINT): as interrupt(),
    // but while a pass is entered its waits, polls and pauses go on as usual, and the first
    // one after the outermost pass has been left ends the program. Safe from any thread.
    void request_stop();
    bool stop_requested() const;
    // A pass of work that must not be cut off by a stop that a signal asked for (files
    // changed under an update lock). Passes nest; a closed window still ends the program at
    // once (program thread).
    void enter_pass();
    void leave_pass();

    // Empties the queue, removes the feeder and clears an interrupt.
    void reset();

private:
    KeyString take_locked();
    // Whether a wait, poll or pause is to end the program now.
    bool stopping_locked() const { return interrupted_ || (stop_requested_ && passes_ == 0); }
    void check_interrupt_locked() const;

    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::deque<KeyString> keys_;
    Feeder feeder_;
    bool interrupted_ = false;
    bool stop_requested_ = false;
    bool woken_ = false;  // wake_wait() called, not yet taken by a wait
    int passes_ = 0;
    std::atomic<unsigned long long> looks_{0};
};

KeyQueue& keyboard();

// Short forms.
inline KeyString inkey_string() { return keyboard().inkey_string(); }
inline KeyString wait_key(double seconds = KeyQueue::kNoTimeout) {
    return keyboard().wait_key(seconds);
}

}  // namespace con
