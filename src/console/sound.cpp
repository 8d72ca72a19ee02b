/*
 * Records every sound event in one mutex-guarded log and passes each to the installed player. play
 * copies the player under the lock and calls that copy after releasing it, so a player that blocks
 * never holds the lock. sound_tone also waits out the tone on the program clock. The platform
 * reset makes the console silent and empties the log.
 */
#include "console/sound.h"

#include <mutex>

#include "console/clock.h"
#include "console/state_registry.h"

namespace con {

namespace {

struct SoundState {
    std::mutex mu;
    SoundPlayer player;
    std::vector<SoundEvent> log;
};

SoundState& state() {
    static SoundState s;
    return s;
}

void play(const SoundEvent& e) {
    SoundPlayer player;
    {
        std::lock_guard<std::mutex> lock(state().mu);
        state().log.push_back(e);
        player = state().player;
    }
    if (player) player(e);
}

}  // namespace

void beep_tone() { play(SoundEvent{true, kBeepFrequency, kBeepTicks}); }

void sound_tone(double frequency, double ticks) {
    // Written as !(ticks > 0) so that zero, negative and NaN durations are all dropped: nothing is
    // logged, played or waited for.
    if (!(ticks > 0)) return;
    play(SoundEvent{false, frequency, ticks});
    sleep_seconds(ticks / kTicksPerSecond);
}

void set_sound_player(SoundPlayer p) {
    std::lock_guard<std::mutex> lock(state().mu);
    state().player = std::move(p);
}

std::vector<SoundEvent> sound_log() {
    std::lock_guard<std::mutex> lock(state().mu);
    return state().log;
}

void sound_log_clear() {
    std::lock_guard<std::mutex> lock(state().mu);
    state().log.clear();
}

namespace {
// Platform state: silent, nothing played.
[[maybe_unused]] const bool kStateRegistered = register_state(StateGroup::Platform, [] {
    set_sound_player(nullptr);
    sound_log_clear();
});
}  // namespace

}  // namespace con
