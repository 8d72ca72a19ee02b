// What the window has done since it opened: frames shown, text cells rendered, bytes
// uploaded to GL and wake-ups of its thread. With CONSOLE_WINDOW_STATS=FILE the window keeps
// FILE up to date with them, for the window tests and the benchmarks: one line
// "frames F cells C bytes B wakeups W" (numbers padded to a fixed width), written over
// itself by one write before each sleep that follows a change of the figures. A reader that
// reads the line twice alike has read one write whole.
#pragma once

#include <cstdint>
#include <string>

#include "console/unique_fd.h"

namespace con::window {

struct WindowStats {
    uint64_t frames = 0;   // shows of changed cells, of a new copy of a pixel screen, or of all
    uint64_t cells = 0;    // text cells rendered (a whole frame counts all of its cells)
    uint64_t bytes = 0;    // bytes copied into the texture
    uint64_t wakeups = 0;  // sleeps of the window thread that ended
    bool operator==(const WindowStats&) const = default;
};

std::string stats_line(const WindowStats& s);

class StatsFile {
public:
    // Opens the file that CONSOLE_WINDOW_STATS names (made absolute when the program
    // started), emptied; none when it is unset or cannot be opened.
    StatsFile();
    StatsFile(const StatsFile&) = delete;
    StatsFile& operator=(const StatsFile&) = delete;
    // Writes `s` unless the file holds it already.
    void publish(const WindowStats& s);

private:
    UniqueFd fd_;
    WindowStats written_;
    bool any_written_ = false;
};

}  // namespace con::window
