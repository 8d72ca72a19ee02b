// In-process test harness: runs a routine or a whole main flow headless with keys fed from
// the test, on a virtual clock, and lets the test look at cells, colours, cursor and sounds.
//
//   testing_support::Harness h;            // all state reset, virtual clock
//   h.keys("12{ENTER}{ESC}");
//   EXPECT_EQ(h.run([] { SomeRoutine(); }), 0);
//   EXPECT_EQ(h.row(3).substr(0, 5), "Total");
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"

namespace testing_support {

// All registered state reset (console/state_registry.h) when it is made and again when it
// goes away: the program's and the platform's.
class FreshState {
public:
    FreshState() { con::reset_all_state(); }
    ~FreshState() { con::reset_all_state(); }
    FreshState(const FreshState&) = delete;
    FreshState& operator=(const FreshState&) = delete;
};

// Selects the real program clock (below).
struct RealClock {};
inline constexpr RealClock kRealClock{};

class Harness {
public:
    // Resets all registered state, the program's and the platform's (console/
    // state_registry.h), and installs a virtual clock at `clock` ("MM-DD-YYYY HH:MM:SS").
    // Going away, it resets all state again.
    explicit Harness(const std::string& clock = "12-15-2026 10:00:00");
    // The same reset on the real program clock: {WAIT s} and timed pauses take real time
    // (runs beside real writer processes). clock() is not available then.
    explicit Harness(RealClock);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Key script for the next run (script syntax of headless.h). A script that does not
    // parse fails the test.
    void keys(const std::string& script);
    // Called before the script's key number `index` (0-based) is handed to the program.
    void on_key(std::function<void(size_t index)> hook);
    // Runs `body`; returns 0 when it returned normally, the ProgramExit status otherwise
    // (3 when the script ran out while the program waited for a key). Each run uses the
    // script given since the last run (none: an empty script).
    int run(const std::function<void()>& body);
    const con::ProgramExit& exit_info() const { return exit_; }
    const std::vector<std::string>& snapshots() const;
    // Keys of the last run's script that the program took (or that are still pending).
    size_t keys_given() const;

    // The virtual clock (not with kRealClock).
    con::VirtualClock& clock() const;

    // Screen access (shown page unless a page is given).
    std::string row(int row) const;                       // UTF-8 text of a row of the shown page
    std::string row_bytes(int row, int page = -1) const;  // raw cp437 bytes
    uint8_t ch(int row, int col, int page = -1) const;
    uint8_t attr(int row, int col, int page = -1) const;
    int fg(int row, int col) const { return attr(row, col) & 0x0F; }
    int bg(int row, int col) const { return (attr(row, col) >> 4) & 0x07; }
    // All rows, "\n"-joined; while a pixel screen is shown the line "(pixel screen W x H)".
    std::string screen() const;
    bool shows(const std::string& utf8) const;  // screen() contains the text
    int cursor_row() const { return con::screen().cursor_row(); }
    int cursor_col() const { return con::screen().cursor_col(); }
    bool cursor_visible() const { return con::screen().is_cursor_visible(); }
    // The shown screen as the window shows it (con::shown_image(), pixels.h), and one of its
    // pixels (0-based; outside it black).
    con::RgbImage image() const { return con::shown_image(); }
    con::Rgb pixel(int x, int y) const { return image().at(x, y); }
    std::vector<con::SoundEvent> sounds() const { return con::sound_log(); }
    // Frequencies of the tones played (beeps as 0), in order.
    std::vector<double> tones() const;

private:
    FreshState fresh_;
    std::unique_ptr<con::headless::ScriptDriver> driver_;
    std::string script_;
    std::function<void(size_t)> hook_;
    con::ProgramExit exit_;
};

}  // namespace testing_support
