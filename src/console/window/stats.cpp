#include "console/window/stats.h"

#include <cstdio>

#include "console/fs_host.h"
#include "console/runtime.h"

namespace con::window {

std::string stats_line(const WindowStats& s) {
    return "frames " + std::to_string(s.frames) + " cells " + std::to_string(s.cells) + " bytes " +
           std::to_string(s.bytes) + " wakeups " + std::to_string(s.wakeups) + "\n";
}

StatsFile::StatsFile() : path_(environ_string("CONSOLE_WINDOW_STATS")) {}

// Not synced: the figures are for a reader now, not for after a power cut, and a sync
// could hold the window thread.
void StatsFile::publish(const WindowStats& s) {
    if (path_.empty() || (any_written_ && s == written_)) return;
    const std::string temp = temp_beside(path_);
    std::FILE* f = std::fopen(temp.c_str(), "w");
    if (!f) return;
    const std::string line = stats_line(s);
    const bool written = std::fputs(line.c_str(), f) >= 0;
    if (std::fclose(f) == 0 && written && std::rename(temp.c_str(), path_.c_str()) == 0) {
        written_ = s;
        any_written_ = true;
        return;
    }
    std::remove(temp.c_str());
}

}  // namespace con::window
