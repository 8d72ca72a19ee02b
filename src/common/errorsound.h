// The error sound for a refused key or entry.
#pragma once

namespace common {

// receive: a 1500 Hz and a 1000 Hz tone of one clock tick each; other programs: one beep
// (profile().sound).
void ErrorSound();

}  // namespace common
