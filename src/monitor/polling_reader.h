// The monitor's two key readers. GetKey: the full key-code convention, F2 the calculator
// (the banner, welcome and assignment screens). ReadKeyWhilePolling: the monitor screen's
// reader, the shared polling key reader with the monitor's options, which polls the six
// registers between keys and keeps the date and the time on row 25.
#pragma once

namespace monitor {

// Seconds between two passes of the monitor screen's wait: a register's change shows within
// this and the time of a pass, inside the quarter second a panel may lag its register. Each
// pass wakes two threads (the program's and the one that reads the registers' files).
inline constexpr double kPollPace = 0.2;

// Waits for one key other than F2 and leaves its code in shared().KeyCode.
void GetKey();

// Waits for one key; every pass (at least one, every kPollPace) reads the six registers and
// polls panels 1-6. Returns with KeyCode 0 when a register changed (a key taken in that pass
// is lost); "+" and letters give 0 too. No register is read while the calculator is open.
void ReadKeyWhilePolling();

}  // namespace monitor
