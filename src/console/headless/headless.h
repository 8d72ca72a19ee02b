// The headless backend: key scripts, a virtual clock and screen snapshots, for tests and
// scripted whole-program runs.
//
// Environment: CONSOLE=headless runs without a window; CONSOLE_KEYS=FILE (implies headless)
// types the key script in FILE; CONSOLE_SCREEN=FILE receives the snapshots (standard output
// when unset); CONSOLE_IMAGES=FOLDER also receives each snapshot as an image (snap-N.ppm);
// CONSOLE_CLOCK="MM-DD-YYYY HH:MM:SS" starts a virtual clock there. Without
// CONSOLE_KEYS the script is empty: the program runs until it first waits for a key.
//
// Key script: text is typed as it stands (line ends in the file are ignored: Enter is
// {ENTER}); {ENTER} {ESC} {TAB} {BS} {F1}..{F12} {UP} {DOWN} {LEFT} {RIGHT} {HOME} {END}
// {PGUP} {PGDN} {INS} {DEL}, with ALT+, CTRL+, SHIFT+ prefixes ({ALT+1}, {CTRL+LEFT},
// {SHIFT+TAB}, {ALT+X}, {CTRL+A}); {BYTE n} and {CODE n} give a raw byte or an extended
// code; {{ is a literal brace; {WAIT s} lets s seconds pass with no key; {SNAP} appends the
// screen; {UNTIL "text" s} lets the program run (real time, at most s seconds) until the
// shown page contains text; {AHEAD text} queues its keys (text and key names) at once.
//
// Keys reach the queue one at a time, each when the program next looks at an empty queue.
// When the script is used up and the program waits for a key, a last snapshot is written and
// the program ends with status 3; an {UNTIL} that times out ends it with 4 (also after a
// last snapshot). A snapshot that cannot be written to CONSOLE_SCREEN (or its image to
// CONSOLE_IMAGES) ends the run with status 1. A poll of the keyboard on a used-up script finds no key.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "console/keyboard.h"

namespace con::headless {

struct ScriptStep {
    enum Kind { Key, Wait, Snap, Until, Ahead } kind = Key;
    KeyString key;                 // Key
    double seconds = 0;            // Wait, Until
    std::string text;              // Until (UTF-8, compared with the shown page)
    std::vector<KeyString> ahead;  // Ahead
};

// Parses a key script; on a syntax error returns false and sets *error (with the position).
bool parse_script(std::string_view script, std::vector<ScriptStep>& steps, std::string* error);
// A key name as in the script ("ENTER", "ALT+1", "SHIFT+TAB"; any case) -> key; "" when
// unknown.
KeyString key_from_name(std::string_view name);

// The shown page as "--- snap N ---" and its rows in UTF-8, each row ending in "\n". While
// a pixel screen is shown its one row is "(pixel screen 800 x 600)" (its width and height).
std::string snapshot_text(int n);
// The shown page's rows in UTF-8 joined with "\n" (no header), or the pixel screen's line;
// what {UNTIL} looks for its text in.
std::string screen_text();
// The image of snapshot `n` in the image folder: "snap-N.ppm".
std::string image_file_name(int n);

// Drives a program from a script: installs itself as the key queue's feeder.
class ScriptDriver {
public:
    explicit ScriptDriver(std::vector<ScriptStep> steps);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    void install();
    void uninstall();
    // Called before each key is handed over (index of the key within the script, 0-based,
    // counting the keys of {AHEAD} one by one).
    void on_key(std::function<void(size_t index)> hook) { on_key_ = std::move(hook); }
    const std::vector<std::string>& snapshots() const { return snaps_; }
    // Where snapshots also go (CONSOLE_SCREEN): a file they are appended to, "-" for
    // standard output, "" for none.
    void set_snapshot_file(std::string path) { snap_file_ = std::move(path); }
    // Where each snapshot also goes as image_file_name(N), a binary PPM of shown_image()
    // (pixels.h) written under a temporary name and renamed; "" for none.
    void set_image_folder(std::string folder) { image_folder_ = std::move(folder); }
    bool finished() const { return pos_ >= steps_.size(); }

    // Carrying a script over a restart or an exec: the next step, the keys and the
    // snapshots given so far.
    size_t position() const { return pos_; }
    size_t keys_given() const { return keys_given_; }
    int snapshots_taken() const { return snap_base_ + static_cast<int>(snaps_.size()); }
    void resume_at(size_t position, size_t keys_given, int snapshots_taken);

    // Why the driver ended the program ("" when it did not).
    const std::string& end_reason() const { return end_reason_; }

private:
    void feed(double timeout);
    void give(const KeyString& key);
    // Appends a snapshot; false when it could not be written to the snapshot file.
    bool snap();
    // A snapshot of the script; one that cannot be written ends the run with status 1.
    void take_snap();
    // A last snapshot, then the end with `status` (1 when the snapshot cannot be written).
    [[noreturn]] void end(int status, std::string reason);
    [[noreturn]] void end_now(int status, std::string reason);
    std::string unwritten_snapshot() const;
    void next_step();

    std::vector<ScriptStep> steps_;
    size_t pos_ = 0;
    size_t keys_given_ = 0;
    bool step_started_ = false;  // the deadline of the WAIT or UNTIL at pos_ is set
    double deadline_ = 0;        // WAIT: program clock (absolute); UNTIL: real time
    double until_mark_ = 0;      // UNTIL: real time up to which the virtual clock kept pace
    int snap_base_ = 0;
    std::vector<std::string> snaps_;
    std::string snap_file_;
    std::string image_folder_;
    std::string end_reason_;
    std::function<void(size_t)> on_key_;
    bool installed_ = false;
};

// Runs `body` headless as console_main would (virtual clock from CONSOLE_CLOCK, script from
// CONSOLE_KEYS, snapshots to CONSOLE_SCREEN) through run_program; returns the exit status
// (1 when the settings are unusable: a clock text that is no date and time, a key script
// that cannot be read or parsed). When the program asks for a restart or an exec, the
// script's position, the snapshot count and the virtual time are left in the environment
// for the next program, which goes on from there.
int run_headless(const std::function<void()>& body, ProgramExit* how = nullptr);

}  // namespace con::headless
