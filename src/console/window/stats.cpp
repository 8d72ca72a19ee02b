#include "console/window/stats.h"

#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>

#include "console/bounded/layer.h"
#include "console/runtime.h"

namespace con::window {

std::string stats_line(const WindowStats& s) {
    char line[128];
    std::snprintf(line, sizeof line,
                  "frames %12" PRIu64 " cells %12" PRIu64 " bytes %16" PRIu64 " wakeups %12" PRIu64
                  "\n",
                  s.frames, s.cells, s.bytes, s.wakeups);
    return line;
}

StatsFile::StatsFile() {
    const std::string path = environ_string("CONSOLE_WINDOW_STATS");
    if (!path.empty())
        fd_.reset(host::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

// One write at the start of the file, of a line that keeps its length: no open, rename or
// sync that could hold the window thread.
void StatsFile::publish(const WindowStats& s) {
    if (!fd_ || (any_written_ && s == written_)) return;
    const std::string line = stats_line(s);
    if (host::pwrite(fd_.get(), line.data(), line.size(), 0) != static_cast<ssize_t>(line.size()))
        return;
    written_ = s;
    any_written_ = true;
}

}  // namespace con::window
