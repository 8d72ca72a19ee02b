// Sound: a beep and tones, queued to a player (OpenAL in the window backend). Every sound
// is also counted in a log so tests can assert the error sounds; without a player the
// console is silent.
#pragma once

#include <functional>
#include <vector>

namespace con {

struct SoundEvent {
    bool beep = false;     // the signal beep (frequency/duration are the beep's own)
    double frequency = 0;  // Hz
    double ticks = 0;      // duration in clock ticks of 1/18.2 s
};

// A player takes events on the program thread and must return at once (it queues them).
using SoundPlayer = std::function<void(const SoundEvent&)>;

constexpr double kBeepFrequency = 800;
constexpr double kBeepTicks = 4.5;  // about 1/4 s

// The signal beep; returns at once (the player sounds it in the background).
void beep_tone();
// A tone of `frequency` Hz for `ticks` clock ticks. Like the PC speaker, the program waits
// until the tone has played (on the program clock).
void sound_tone(double frequency, double ticks);

// Installs the player (nullptr: silent).
void set_sound_player(SoundPlayer p);
// Everything played since the last clear (tests).
std::vector<SoundEvent> sound_log();
void sound_log_clear();

}  // namespace con
