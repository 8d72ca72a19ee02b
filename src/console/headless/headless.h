// The headless backend: key scripts, a virtual clock and screen snapshots, for tests and
// scripted whole-program runs.
//
// Environment: CONSOLE=headless runs without a window; CONSOLE_KEYS=FILE (implies headless)
// types the key script in FILE; CONSOLE_SCREEN=FILE receives the snapshots; CONSOLE_CLOCK=
// "MM-DD-YYYY HH:MM:SS" starts a virtual clock there.
//
// Key script: text is typed as it stands; {ENTER} {ESC} {TAB} {BS} {F1}..{F12} {UP} {DOWN}
// {LEFT} {RIGHT} {HOME} {END} {PGUP} {PGDN} {INS} {DEL}, with ALT+, CTRL+, SHIFT+ prefixes
// ({ALT+1}, {CTRL+LEFT}, {SHIFT+TAB}, {ALT+X}); {BYTE n} and {CODE n} give a raw byte or an
// extended code; {{ is a literal brace; {WAIT s} lets s seconds pass with no key; {SNAP}
// appends the screen; {UNTIL "text" s} lets the program run (real time, at most s seconds)
// until the shown page contains text; {AHEAD text} queues its keys at once.
//
// Keys reach the queue one at a time, each when the program next looks at an empty queue.
// When the script is used up and the program waits for a key, a last snapshot is written and
// the program ends with status 3; an {UNTIL} that times out ends it with 4.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"

namespace con::headless {

struct ScriptStep {
    enum Kind { Key, Wait, Snap, Until, Ahead } kind = Key;
    KeyString key;                  // Key
    double seconds = 0;             // Wait, Until
    std::string text;               // Until (UTF-8, compared with the shown page)
    std::vector<KeyString> ahead;   // Ahead
};

// Parses a key script; on a syntax error returns false and sets *error.
bool parse_script(std::string_view script, std::vector<ScriptStep>& steps, std::string* error);
// A key name as in the script ("ENTER", "ALT+1", "SHIFT+TAB") -> key; "" when unknown.
KeyString key_from_name(std::string_view name);

// The shown page as "--- snap N ---" and its rows in UTF-8.
std::string snapshot_text(int n);
// The shown page's rows in UTF-8 joined with "\n" (no header).
std::string screen_text();

// Drives a program from a script: installs itself as the key queue's feeder.
class ScriptDriver {
public:
    explicit ScriptDriver(std::vector<ScriptStep> steps);
    ~ScriptDriver();
    void install();
    void uninstall();
    // Called before each key is handed over (index of the key within the script).
    void on_key(std::function<void(size_t index)> hook) { on_key_ = std::move(hook); }
    const std::vector<std::string>& snapshots() const { return snaps_; }
    // Where snapshots also go (CONSOLE_SCREEN), "" for none.
    void set_snapshot_file(std::string path) { snap_file_ = std::move(path); }
    bool finished() const { return pos_ >= steps_.size(); }

private:
    void feed(double timeout);
    void snap();
    std::vector<ScriptStep> steps_;
    size_t pos_ = 0;
    size_t keys_given_ = 0;
    double wait_left_ = -1;
    std::vector<std::string> snaps_;
    std::string snap_file_;
    std::function<void(size_t)> on_key_;
};

// Runs `body` headless as console_main would (virtual clock from CONSOLE_CLOCK, script from
// CONSOLE_KEYS, snapshots to CONSOLE_SCREEN); returns the exit status.
int run_headless(const std::function<void()>& body);

}  // namespace con::headless
