/*
 * Loops a timed raw key read; after each timeout it runs the program's screen saver and then waits
 * again.
 */
#include "common/saver_wait.h"

#include "common/profile.h"

namespace common {

RawKey ReadRawKeyWithSaver(int& calc_size) {
    for (;;) {
        const KeyReaderOptions& o = profile().keys;
        const int minutes = o.saver_minutes ? o.saver_minutes() : 0;
        if (minutes <= 0 || !o.screen_saver) return ReadRawKey(calc_size);
        RawKey raw = ReadRawKey(calc_size, minutes * 60.0);
        // A timeout gives neither a key nor a calculator request. For example, 5 minutes becomes a
        // 300-second wait.
        if (raw.calculator || !raw.key.empty()) return raw;
        o.screen_saver();
    }
}

}  // namespace common
