#include "common/keyreader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/calculator.h"
#include "common/clock_text.h"
#include "common/look.h"
#include "common/keyhooks.h"
#include "common/keys.h"
#include "common/profile.h"
#include "common/shared.h"
#include "console/clock.h"
#include "console/numtext.h"
#include "console/screen.h"

namespace common {

namespace {

// A wait with nothing to do between passes still wakes now and then; it costs nothing.
constexpr double kQuietWaitSeconds = 5.0;
// Even a program that asks for passes as fast as possible gets a short pause between them.
constexpr double kShortestPass = 0.02;


bool opens_calculator(const con::KeyString& key, const KeyReaderOptions& o) {
    return o.f2_opens_calculator && con::ext_code(key) == con::pc::F2;
}

// How long one pass may wait on the queue: the clock must be redrawn when the minute
// changes, the idle work (when it runs) wants its passes.
double pass_timeout(int clock, const KeyReaderOptions& o, bool idle, double saver_left) {
    const bool busy = idle && o.idle_busy && o.idle_busy();
    double t = busy   ? kShortestPass
               : idle ? std::max(o.idle_interval, kShortestPass)
                      : kQuietWaitSeconds;
    if (saver_left >= 0) t = std::min(t, saver_left + 0.01);
    if (clock != 0) {
        double s = con::clock().seconds_since_midnight();
        double to_next_minute = 60.0 - std::fmod(s, 60.0) + 0.01;
        t = std::min(t, std::max(to_next_minute, 0.05));
    }
    return t;
}

void draw_clock(const KeyReaderOptions& o) {
    SetLook({15, 1}, {o.clock_mono_fg.value_or(shared().MonoForeground), 0});

    const std::string open = o.clock_brackets ? std::string(1, static_cast<char>(185)) : "";
    const std::string close = o.clock_brackets ? std::string(1, static_cast<char>(204)) : "";

    con::locate_cursor(o.date_row, o.date_col);
    con::print_text(open + con::date_text() + close);

    con::locate_cursor(o.time_row, o.time_col);
    con::print_text(open + Clock12mOf(con::time_text()) + close);
}

// The screen-saver step of a wait: the saver's delay in seconds, or -1 for none.
double saver_delay(const KeyReaderOptions& o) {
    const int minutes = o.saver_minutes && o.screen_saver ? o.saver_minutes() : 0;
    return minutes > 0 ? minutes * 60.0 : -1;
}

// The screen-saver step of every key wait (the key reader, the field editor, the number
// entry): the saver runs once the wait has gone saver_minutes without a key, then the wait
// goes on from a fresh reference time. A wait starts one with its own start.
class SaverStep {
public:
    SaverStep() { reset(); }
    void reset() { reference_ = con::clock().absolute_seconds(); }
    // Seconds since the reference time (the program clock grows across midnight).
    double gone() const { return std::fabs(con::clock().absolute_seconds() - reference_); }
    // Seconds until the saver is due (0 when due), -1 when the dialect has none.
    double left(const KeyReaderOptions& o) const;
    void run_when_due(const KeyReaderOptions& o);

private:
    double reference_ = 0;
};

double SaverStep::left(const KeyReaderOptions& o) const {
    const double delay = saver_delay(o);
    if (delay < 0) return -1;
    return std::max(delay - gone(), 0.0);
}

void SaverStep::run_when_due(const KeyReaderOptions& o) {
    const double delay = saver_delay(o);
    if (delay < 0 || gone() <= delay) return;
    o.screen_saver();
    reset();
}

}  // namespace

bool IsNoKey(const con::KeyString& key) {
    return key.empty() || key == std::string(1, '\0') || (con::is_ext_key(key) && key[1] == '\0');
}

con::KeyString AltRemap(const con::KeyString& key) {
    if (!con::is_ext_key(key)) return key;
    const int code = con::ext_code(key);
    if (code >= con::pc::Alt1 && code <= con::pc::Alt0)
        return con::ext_key(code - con::pc::Alt1 + con::pc::F1);
    if (code == con::pc::AltMinus || code == con::pc::AltEquals)
        return con::ext_key(code - con::pc::AltMinus + con::pc::F11);
    return key;
}

RawKey ReadRawKey(int& calc_size, double timeout) {
    RawKey r;
    con::KeyString key = con::keyboard().wait_key(timeout);
    if (key.empty()) return r;
    key = AltRemap(key);
    if (opens_calculator(key, profile().keys)) {
        Calculator(calc_size);
        r.calculator = true;
        return r;
    }
    r.key = key;
    return r;
}

RawKey ReadRawKeyWithSaver(int& calc_size) {
    SaverStep saver;
    for (;;) {
        const KeyReaderOptions& o = profile().keys;
        const double left = saver.left(o);
        if (left < 0) return ReadRawKey(calc_size);
        RawKey raw = ReadRawKey(calc_size, left + 0.01);
        if (raw.calculator || !raw.key.empty()) return raw;
        saver.run_when_due(o);
    }
}

int KeyCodeOf(const con::KeyString& key) { return KeyCodeOf(key, profile().keys); }

int KeyCodeOf(const con::KeyString& key, const KeyReaderOptions& o) {
    if (key.empty()) return keycode::None;
    const int first = static_cast<uint8_t>(key[0]);
    int code = keycode::None;
    if (o.plus_rule && key.size() == 1 && first == '+') code = keycode::Plus;
    if (first < ' ' || (o.space_as_32 && first == ' ')) code = first;
    if (con::is_ext_key(key)) {
        code = con::ext_code(key);
        if (code == con::pc::F11) code = keycode::F11;
    }
    if (key.size() == 1 && first >= '1' && first <= '9') code = keycode::Digit(first - '0');
    return code;
}

void GetKeyPolling(const int& clock) { GetKeyPolling(clock, profile().keys); }

void GetKeyPolling(const int& clock, const KeyReaderOptions& o) {
    Shared& sh = shared();
    sh.KeyCode = keycode::None;
    const bool hooks = !IdleSuppressed();
    if (hooks && o.before_wait && o.before_wait()) return;
    const bool idle = hooks && o.idle;
    int calc_size = 0;  // a further F2 in this wait reopens the calculator as it was left
    SaverStep saver;
    for (;;) {
        con::KeyString key = con::keyboard().wait_key(pass_timeout(clock, o, idle, saver.left(o)));
        const bool end_now = idle && o.idle(!key.empty());
        if (!end_now && key.empty()) saver.run_when_due(o);
        if (!end_now && !key.empty()) {
            key = AltRemap(key);
            if (opens_calculator(key, o)) {
                Calculator(calc_size);
                continue;
            }
        }
        if (clock != 0) draw_clock(o);
        if (end_now) return;
        if (key.empty()) continue;
        sh.KeyCode = KeyCodeOf(key, o);
        return;
    }
}

}  // namespace common
