// The raw key wait of the field editor and the number entry with the program's screen
// saver: after saver_minutes() minutes without a key (keys options; empty or 0: never)
// screen_saver() runs and the wait goes on afresh.
#pragma once

#include "common/keyreader.h"

namespace common {

RawKey ReadRawKeyWithSaver(int& calc_size);

}  // namespace common
