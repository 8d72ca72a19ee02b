// The console's sound through OpenAL: beeps and tones are queued by the program thread and
// played one after the other on a sound thread of their own. Without an audio device the
// output is silent and the program carries on, and says nothing about it on the terminal.
// The device is open only while sounds play and for a few seconds after (the audio
// library mixes on a thread of its own as long as a device is open): an idle program
// does not wake for sound.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "console/sound.h"

namespace con::window {

constexpr int kSampleRate = 44100;
// Silence after each beep, so that beeps in a row are heard apart.
constexpr double kBeepGapSeconds = 0.06;
// The device closes after this much silence.
constexpr double kCloseAfterSilence = 3.0;

// The samples of one event at kSampleRate: a sine tone with short fades at both ends (no
// clicks), silence for frequencies outside hearing, and for a beep the gap after it.
std::vector<int16_t> event_samples(const SoundEvent& e);

class SoundOutput {
public:
    // Starts the sound thread, which opens the default device to learn whether there is
    // one; it closes again after `close_after` seconds of silence.
    explicit SoundOutput(double close_after = kCloseAfterSilence);
    // Lets what is queued play out (at most about a second), then closes the device.
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Queues an event; returns at once. Silent without a device.
    void play(const SoundEvent& e);
    bool has_device() const { return has_device_; }
    // Whether the device is open now.
    bool device_open() const { return device_open_; }
    // Waits until everything queued so far has played (or there is no device).
    void drain();

private:
    using Instant = std::chrono::steady_clock::time_point;
    void thread_main();
    // Takes what is pending. While nothing is, it first waits: a moment while sound plays,
    // until `close_at` while the device is open, else until a sound comes. False once the
    // output is stopping.
    bool take_events(std::deque<SoundEvent>& events, Instant close_at);
    bool open_device();
    void close_device();
    int play_events(const std::deque<SoundEvent>& events);  // returns the buffers queued
    void queue_samples(const std::vector<int16_t>& samples);
    int reclaim_buffers();  // returns the buffers still queued

    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<SoundEvent> pending_;
    bool stop_ = false;
    bool opened_ = false;  // the thread has tried to open the device
    bool has_device_ = false;
    int playing_ = 0;  // buffers queued on the source and not yet played
    std::atomic<bool> device_open_{false};
    const std::chrono::steady_clock::duration close_after_;
    std::thread thread_;

    // OpenAL objects, used on the sound thread only.
    void* device_ = nullptr;
    void* context_ = nullptr;
    unsigned source_ = 0;
};

}  // namespace con::window
