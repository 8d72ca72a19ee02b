// Options of the screen saver. Each program sets them once at start-up in
// common::profile(); the defaults are the shared routine's form.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace common {

// ScreenSaver.
struct ScreenSaverOptions {
    bool needs_video_pages = true;  // returns at once while NoVideoPages is set (kitchen: off)
    // Line 1 when DataFileName is empty or all blanks.
    std::string blank_store_text = "QUANDEL";  // kitchen: "QUORRAL"
    // The caller's text lines ([1] and [2] shown), trimmed in place and kept after the
    // saver ends (kitchen: SaverLines); empty: two lines of the saver's own.
    std::function<std::array<std::string, 3>&()> lines;
    bool cursor_off = false;  // kitchen: the lines are placed with the cursor off, and it stays off
    std::function<void()> on_start;  // kitchen: the settings' saver mark
    std::function<void()>
        after_poll;  // run after each poll of the keyboard (kitchen: an import pass)
};

}  // namespace common
