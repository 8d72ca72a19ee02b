/*
 * Plays the console's sound events through OpenAL on a thread of its own. play() appends events to
 * pending_ under mu_. thread_main takes them with take_events, reopens the device when it has
 * closed, turns each event into samples with event_samples and queues them as OpenAL buffers.
 * playing_ is recounted each round as the events still pending plus the buffers still queued, and
 * drain() waits on it reaching zero. After close_after_ of silence the device closes; when stop_
 * is set, the thread plays out for at most kPlayOutOnClose, then ends.
 */
#include "console/window/sound_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "console/clock.h"

namespace con::window {

namespace {

// Peak amplitude at 30% of the 16-bit maximum.
constexpr double kAmplitude = 0.3 * 32767;
constexpr double kFadeSeconds = 0.002;
constexpr double kLongestEvent = 30;  // seconds; longer requests are cut
constexpr size_t kMostPending = 64;   // events beyond this are dropped
constexpr auto kPlayOutOnClose = std::chrono::seconds(1);
constexpr auto kPollWhilePlaying = std::chrono::milliseconds(10);
// Silence before the first sound after a pause: more than the mixer works ahead.
constexpr double kLeadSeconds = 0.05;

using Clock = std::chrono::steady_clock;

// Has the signature of ALSA's error handler and drops every message.
void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

// A machine without a sound card must not fill the terminal: OpenAL's log is off unless
// the user set its level, and ALSA's error messages (ALSA is what OpenAL tries first on
// Linux) go nowhere when its library is there.
void quiet_audio_libraries() {
    // The last argument 0 keeps a value that the user has already set.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // The library is loaded at run time; when it cannot be loaded or lacks the symbol, nothing is
    // changed.
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY)) {
        if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(ignore_alsa_message);
    }
}

}  // namespace

std::vector<int16_t> event_samples(const SoundEvent& e) {
    const double frequency = e.beep ? kBeepFrequency : e.frequency;
    double seconds = (e.beep ? kBeepTicks : e.ticks) / kTicksPerSecond;
    // The negated test also rejects NaN, so a length of zero, a negative length or NaN gives no
    // samples, and play_events skips it.
    if (!(seconds > 0)) return {};
    seconds = std::min(seconds, kLongestEvent);
    // For example, 0.5 s gives 22050 samples.
    const auto n = static_cast<size_t>(std::lround(seconds * kSampleRate));
    // A beep gets 0.06 × 44100 = 2646 samples of silence after its tone.
    const size_t gap = e.beep ? static_cast<size_t>(kBeepGapSeconds * kSampleRate) : 0;
    std::vector<int16_t> out(n + gap, 0);
    // A frequency outside 20..20000 Hz, or NaN, returns zeros of the full length, so it still
    // takes its time as a rest.
    if (!(frequency >= 20 && frequency <= 20000)) return out;  // a pause
    // The fade covers at most 2 ms (88.2 samples) and at most a quarter of the tone. For n = 100
    // the fade is 25 samples.
    const double fade = std::min(static_cast<double>(n) / 4, kFadeSeconds * kSampleRate);
    const double step = 2 * std::numbers::pi * frequency / kSampleRate;
    for (size_t i = 0; i < n; ++i) {
        // The distance to the nearer end ramps the envelope from 0 to 1 over `fade` samples at
        // both ends.
        const double edge = std::min(static_cast<double>(i), static_cast<double>(n - 1 - i));
        const double envelope = fade > 0 ? std::min(1.0, edge / fade) : 1.0;
        out[i] = static_cast<int16_t>(
            std::lround(std::sin(step * static_cast<double>(i)) * kAmplitude * envelope));
    }
    return out;
}

SoundOutput::SoundOutput(double close_after)
    : close_after_(
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(close_after))) {
    quiet_audio_libraries();
    // The thread starts before the wait, and the constructor returns only once the thread's first
    // open attempt has set has_device_.
    thread_ = std::thread([this] { thread_main(); });
    std::unique_lock lk(mu_);
    cv_.wait(lk, [this] { return opened_; });
}

SoundOutput::~SoundOutput() {
    {
        std::lock_guard lk(mu_);
        // stop_ is set under the lock so that take_events' wait predicate sees it.
        stop_ = true;
    }
    cv_.notify_all();
    // Blocks while the thread plays out, for about kPlayOutOnClose at most.
    thread_.join();
}

void SoundOutput::play(const SoundEvent& e) {
    {
        std::lock_guard lk(mu_);
        // Events are dropped without a device, while stopping, or once 64 are pending. The count
        // is raised here so that a drain() that follows waits for this event.
        if (!has_device_ || stop_ || pending_.size() >= kMostPending) return;
        pending_.push_back(e);
        ++playing_;
    }
    cv_.notify_all();
}

void SoundOutput::drain() {
    std::unique_lock lk(mu_);
    // Also returns when there is no device, because then nothing is ever played.
    cv_.wait(lk, [this] { return !has_device_ || playing_ == 0; });
}

bool SoundOutput::take_events(std::deque<SoundEvent>& events, Instant close_at) {
    std::unique_lock lk(mu_);
    const auto woken = [this] { return stop_ || !pending_.empty(); };
    if (!woken()) {
        // While buffers play, the thread wakes after 10 ms even without events to recount them. An
        // idle open device waits until close_at; a closed one waits for the next event.
        if (playing_ > 0) cv_.wait_for(lk, kPollWhilePlaying);
        else if (device_open_) cv_.wait_until(lk, close_at, woken);
        else cv_.wait(lk, woken);
    }
    // The swap hands over every pending event and leaves pending_ empty, because `events` comes in
    // empty.
    events.swap(pending_);
    return !stop_;
}

void SoundOutput::thread_main() {
    const bool ok = open_device();
    {
        std::lock_guard lk(mu_);
        opened_ = true;
        has_device_ = ok;
    }
    cv_.notify_all();
    // Without a device the thread ends at once, and play() drops every event because has_device_
    // is false.
    if (!ok) return;

    Instant close_at = Clock::now() + close_after_;
    // A default Instant means no give-up time has been set yet.
    Instant give_up{};
    for (;;) {
        std::deque<SoundEvent> events;
        const bool stopping = !take_events(events, close_at);
        // A device closed for silence opens again for the next sound; if it has gone, the
        // sound is dropped.
        if (!events.empty() && !device_open_ && !open_device()) events.clear();
        const int queued = device_open_ ? play_events(events) : 0;
        {
            std::lock_guard lk(mu_);
            // Counts the events that arrived since the take plus the buffers still on the source.
            playing_ = static_cast<int>(pending_.size()) + queued;
        }
        cv_.notify_all();
        const Instant now = Clock::now();
        // Each round that queues buffers moves the close deadline on.
        if (queued > 0) close_at = now + close_after_;
        if (stopping) {
            if (give_up == Instant{}) give_up = now + kPlayOutOnClose;
            // After stop, the thread keeps polling until the buffers have played or the give-up
            // time has passed.
            if (queued == 0 || now >= give_up) break;
            std::this_thread::sleep_for(kPollWhilePlaying);
        } else if (queued == 0 && device_open_ && now >= close_at) {
            close_device();
        }
    }
    if (device_open_) close_device();
    {
        std::lock_guard lk(mu_);
        playing_ = 0;
    }
    cv_.notify_all();
}

// Queues the samples of `events` behind what still plays and starts the source; returns
// the buffers queued on it.
int SoundOutput::play_events(const std::deque<SoundEvent>& events) {
    // Finished buffers are freed first, so `queued` counts only those not yet played.
    int queued = reclaim_buffers();
    if (queued == 0 && !events.empty()) {
        // Starting from silence: a short lead lets a tone that the program sends when
        // the one before has played (it waits on its clock) join on without a gap.
        queue_samples(std::vector<int16_t>(static_cast<size_t>(kLeadSeconds * kSampleRate), 0));
        ++queued;
    }
    for (const SoundEvent& e : events) {
        const std::vector<int16_t> samples = event_samples(e);
        if (!samples.empty()) {
            queue_samples(samples);
            ++queued;
        }
    }
    if (queued > 0) {
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        // A source that has run out of buffers has stopped, and it is started again here.
        if (state != AL_PLAYING) alSourcePlay(source_);
    }
    return queued;
}

bool SoundOutput::open_device() {
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) return false;
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return false;
    }
    // Clears any earlier error, so that the check below belongs to alGenSources.
    alGetError();
    alGenSources(1, &source_);
    if (alGetError() != AL_NO_ERROR) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return false;
    }
    device_ = dev;
    context_ = ctx;
    device_open_ = true;
    return true;
}

void SoundOutput::close_device() {
    // Stopping the source marks every queued buffer as processed, so reclaim_buffers frees all of
    // them.
    alSourceStop(source_);
    reclaim_buffers();
    alDeleteSources(1, &source_);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
    device_ = context_ = nullptr;
    device_open_ = false;
}

void SoundOutput::queue_samples(const std::vector<int16_t>& samples) {
    ALuint buffer = 0;
    // Each chunk gets a new buffer, which reclaim_buffers deletes once it has played.
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), kSampleRate);
    alSourceQueueBuffers(source_, 1, &buffer);
}

int SoundOutput::reclaim_buffers() {
    ALint done = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &done);
    while (done-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        alDeleteBuffers(1, &buffer);
    }
    ALint queued = 0;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    return queued;
}

}  // namespace con::window
