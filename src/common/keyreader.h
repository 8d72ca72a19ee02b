// The key reader and the suite's key codes.
//
// GetKeyPolling waits for one key and leaves its code in shared().KeyCode: control bytes
// as their value, "+" 43, the digits "1"-"9" 1-9, extended keys as their scan code (F11 as
// 27), Alt+1..Alt+0 as F1..F10, Alt+- as F11 (27), Alt+= as F12 (134), 0 for every other
// key. F2 (and Alt+2) opens the calculator and is never reported. The program's dialect
// (profile().keys) adjusts the space bar, "+", F2, the clock and the idle work.
#pragma once

#include "common/profile_keys.h"
#include "console/keyboard.h"

namespace common {

// A key that stands for nothing: none, a lone zero byte, or an extended key of code 0.
// (Whether a key is extended: con::is_ext_key.)
bool IsNoKey(const con::KeyString& key);

// Alt+1..Alt+9, Alt+0 become F1..F10; Alt+- and Alt+= become F11 and F12.
con::KeyString AltRemap(const con::KeyString& key);

// One raw key, for the routines that read keys themselves (field editor, numeric entry).
struct RawKey {
    con::KeyString key;       // the key after the Alt remap; "" when none came
    bool calculator = false;  // F2 was taken and the calculator ran (key is then "")
};
// Waits up to `timeout` seconds for a key (on the program clock, without spinning; a
// negative timeout, the default, waits until a key comes) and applies the Alt remap. F2 opens Calculator(calc_size) when the program's dialect says
// so; the caller then redraws what it needs and reads again.
RawKey ReadRawKey(int& calc_size, double timeout = con::KeyQueue::kNoTimeout);

// The key code of one (remapped) key by the program's dialect (or by `options`).
int KeyCodeOf(const con::KeyString& key);
int KeyCodeOf(const con::KeyString& key, const KeyReaderOptions& options);

// ReadRawKey with the program's screen saver (the field editor, the number entry): after
// saver_minutes() minutes without a key (keys options) screen_saver() runs and the wait goes
// on afresh; without a saver it is ReadRawKey.
RawKey ReadRawKeyWithSaver(int& calc_size);

// Waits for one key other than F2 and leaves its code in shared().KeyCode. clock not 0:
// the date and the time are shown while it waits (and stay drawn in the clock colours).
// The screen saver runs as in ReadRawKeyWithSaver, the idle passes not counting as keys.
void GetKeyPolling(const int& clock);
// The same with a dialect of its own, for a program with two readers (the monitor's
// polling reader: its clock on the bottom row, the register polls, no "+" rule).
void GetKeyPolling(const int& clock, const KeyReaderOptions& options);

}  // namespace common
