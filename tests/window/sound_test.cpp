// Sound through OpenAL: the samples of beeps and tones, and what reaches an audio device,
// checked with openal-soft's wave-file backend standing in for the sound card.
#include "console/window/sound_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/installed.h"

namespace {

using con::SoundEvent;
using con::window::SoundOutput;
namespace fs = std::filesystem;

// One tick of the program clock, 1/18.2 s ≈ 54.9 ms. Tone lengths count in these ticks: a one-tick
// tone at 44100 Hz is about 2423 samples.
constexpr double kTick = 1 / 18.2;

// Where a run of samples rises through zero (with a little hysteresis, so that the noise
// of the quiet edges adds no crossings).
std::vector<size_t> rising_crossings(const std::vector<double>& s, size_t from, size_t to) {
    // A crossing counts only after a sample below -0.01 and then one above +0.01. So samples -0.5,
    // 0.005, -0.005, 0.5 give a single crossing, at the last index, and not one per wobble near
    // zero.
    constexpr double kHysteresis = 0.01;
    std::vector<size_t> rising;
    // Starts false, so a run that opens in a positive half-wave counts its first crossing only
    // after it has dipped below.
    bool below = false;
    for (size_t i = from; i < to && i < s.size(); ++i) {
        if (s[i] < -kHysteresis) below = true;
        if (below && s[i] > kHysteresis) {
            rising.push_back(i);
            below = false;
        }
    }
    return rising;
}

// Counts whole periods between the first and last rising crossing: n crossings span n-1 periods
// over (last - first) samples. For a 1000 Hz tone at 44100 Hz, 56 crossings span 55 periods of
// 44.1 samples, about 2425.5 samples, giving 55 * 44100 / 2425.5 ≈ 1000. Fewer than two crossings
// (silence, or a run shorter than a period) give 0.
double frequency_of(const std::vector<double>& s, size_t from, size_t to, int rate) {
    const std::vector<size_t> rising = rising_crossings(s, from, to);
    if (rising.size() < 2) return 0;
    return (rising.size() - 1) * static_cast<double>(rate) /
           static_cast<double>(rising.back() - rising.front());
}

// Start and length in seconds from the first sample of the file, and the run's frequency from
// frequency_of (0 when it has too few crossings).
struct Burst {
    double start, seconds, hz;
};

// Runs of sound (loudness above a tenth of the loudest) in 2 ms steps, with the frequency
// of each run; runs closer than 10 ms count as one.
std::vector<Burst> bursts(const std::vector<double>& s, int rate) {
    // rate / 500 samples is 2 ms. At 44100 Hz that is 88 samples, the integer division dropping
    // the fraction.
    const size_t step = static_cast<size_t>(rate / 500);
    double loudest = 0;
    for (double v : s) loudest = std::max(loudest, std::fabs(v));
    std::vector<Burst> out;
    // A silent or empty file has no runs.
    if (loudest == 0) return out;
    size_t run_from = 0, quiet = 0;
    bool in_run = false;
    for (size_t at = 0; at + step <= s.size(); at += step) {
        double peak = 0;
        for (size_t i = at; i < at + step; ++i) peak = std::max(peak, std::fabs(s[i]));
        // Loud is judged against the loudest sample anywhere in the file, so a quieter device
        // output still splits into the same runs.
        const bool loud = peak > loudest / 10;
        if (loud && !in_run) run_from = at, in_run = true;
        if (loud) quiet = 0;
        // Five quiet steps in a row (10 ms) end a run, and any loud step resets the count, so
        // shorter gaps are bridged. The run ends at at - 4 * step, the start of the first of those
        // quiet steps.
        if (!loud && in_run && ++quiet == 5) {
            const size_t run_to = at - 4 * step;
            out.push_back({run_from / double(rate), (run_to - run_from) / double(rate),
                           frequency_of(s, run_from, run_to, rate)});
            in_run = false;
        }
    }
    // A run still loud at the end of the file is closed at its last sample. A trailing piece
    // shorter than a step is not examined but is counted in the length.
    if (in_run)
        out.push_back({run_from / double(rate), (s.size() - run_from) / double(rate),
                       frequency_of(s, run_from, s.size(), rate)});
    return out;
}

// The first channel of a WAVE file (16-bit or float samples) as values in -1..1.
bool read_wave(const fs::path& path, std::vector<double>& samples, int& rate) {
    std::ifstream in(path, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return false;
    auto u16 = [&](size_t at) {
        return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8;
    };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    int format = 0, channels = 0, bits = 0;
    for (size_t at = 12; at + 8 <= d.size();) {
        const std::string id = d.substr(at, 4);
        size_t size = u32(at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            format = static_cast<int>(u16(body)), channels = static_cast<int>(u16(body + 2));
            rate = static_cast<int>(u32(body + 4)), bits = static_cast<int>(u16(body + 14));
            // WAVE_FORMAT_EXTENSIBLE keeps the actual sample format in the first two bytes of its
            // subformat GUID, at offset 24 of the fmt body.
            if (format == 0xFFFE) format = static_cast<int>(u16(body + 24));
        } else if (id == "data") {
            // A size of 0, or one beyond the bytes present, is taken to run to the end of the
            // file.
            if (size == 0 || body + size > d.size()) size = d.size() - body;  // still being written
            const size_t frame = static_cast<size_t>(channels * bits / 8);
            if (frame == 0) return false;
            for (size_t f = body; f + frame <= body + size; f += frame) {
                if (format == 1 && bits == 16)
                    samples.push_back(static_cast<int16_t>(u16(f)) / 32768.0);
                else if (format == 3 && bits == 32) {
                    float v;
                    std::memcpy(&v, d.data() + f, 4);
                    samples.push_back(v);
                } else {
                    return false;
                }
            }
            return true;
        }
        // Chunks are padded to an even length: a 5-byte chunk puts the next header at body + 6.
        at = body + size + (size & 1);
    }
    return false;
}

// Each test gets a folder named after the process id, holding an openal-soft configuration that
// selects the wave driver and names out.wav as its output file. TearDown removes the folder with
// everything written into it.
class WaveDevice : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("soundtest-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        wave_ = dir_ / "out.wav";
        // Mono int16 output lets read_wave take its 16-bit path, and the first channel is the
        // whole signal.
        std::ofstream(dir_ / "alsoft.conf") << "[general]\ndrivers = wave\nchannels = mono\n"
                                               "sample-type = int16\nfrequency = 44100\n"
                                               "[wave]\nfile = "
                                            << wave_.string() << "\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Plays in a child process: OpenAL reads its configuration once per process. Returns
    // the child's status (0 played, 2 no device).
    int play_in_child(const std::function<void(SoundOutput&)>& play) {
        // The child sets ALSOFT_CONF and unsets ALSOFT_DRIVERS so that the configuration file, not
        // the inherited environment, picks the wave backend.
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("ALSOFT_CONF", (dir_ / "alsoft.conf").c_str(), 1);
            unsetenv("ALSOFT_DRIVERS");
            int status = 2;
            {
                // The inner scope destroys SoundOutput before _exit, which runs no destructors or
                // atexit handlers, including those inherited from the parent test process.
                SoundOutput out;
                if (out.has_device()) {
                    play(out);
                    // drain waits for the queued sound before the output is destroyed, so the
                    // whole sound reaches the file.
                    out.drain();
                    status = 0;
                }
            }
            _exit(status);
        }
        int status = -1;
        waitpid(pid, &status, 0);
        // A child killed by a signal yields -1. That fails ASSERT_EQ(rc, 0) rather than passing
        // the rc != 2 skip check as a played result.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Reads out.wav and splits it into bursts. A missing or unreadable file records a failure and
    // yields no bursts, so the callers' size checks fail too.
    std::vector<Burst> written() {
        std::vector<double> samples;
        int rate = 0;
        EXPECT_TRUE(read_wave(wave_, samples, rate)) << "no wave file written";
        return rate > 0 ? bursts(samples, rate) : std::vector<Burst>{};
    }

    fs::path dir_, wave_;
};

TEST_F(WaveDevice, TheTwoToneErrorSoundIsWrittenAsTwoTonesOfOneTick) {
    // As a program plays it: each tone waits for its tick on the (real) program clock.
    const int rc = play_in_child([](SoundOutput& out) {
        con::set_sound_player([&out](const SoundEvent& e) { out.play(e); });
        con::sound_tone(1500, 1);
        con::sound_tone(1000, 1);
        con::set_sound_player(nullptr);
    });
    // Status 2 means the child found no device, so the test is skipped rather than failed.
    SKIP_UNLESS_INSTALLED(rc != 2, "openal-soft's wave backend (package libopenal1)");
    ASSERT_EQ(rc, 0);
    std::vector<double> samples;
    int rate = 0;
    ASSERT_TRUE(read_wave(wave_, samples, rate));
    const std::vector<Burst> b = bursts(samples, rate);
    // The two tones together last 2 ticks, about 110 ms, within 8 ms.
    ASSERT_EQ(b.size(), 1u) << "the two tones follow each other without a pause";
    EXPECT_NEAR(b[0].seconds, 2 * kTick, 0.008);
    // Split the sound at its middle and measure each half.
    const size_t from = static_cast<size_t>(b[0].start * rate);
    const size_t mid = from + static_cast<size_t>(kTick * rate);
    const size_t to = from + static_cast<size_t>(2 * kTick * rate);
    EXPECT_NEAR(frequency_of(samples, from, mid, rate), 1500, 30);
    EXPECT_NEAR(frequency_of(samples, mid, to, rate), 1000, 20);
    // Each tone is about 55 ms long: the zero crossings of each frequency span that long.
    const std::vector<size_t> rising = rising_crossings(samples, from, to + rate / 100);
    // Gives each period the frequency of its two adjacent crossings: 29.4 samples is 1500 Hz and
    // 44.1 samples is 1000 Hz at 44100 Hz. It returns the time from the first to the last crossing
    // of periods inside (lo, hi), which is how long that tone sounds.
    auto span_of = [&](double lo, double hi) {
        size_t first = 0, last = 0;
        for (size_t k = 1; k < rising.size(); ++k) {
            const double hz = rate / double(rising[k] - rising[k - 1]);
            if (hz <= lo || hz >= hi) continue;
            if (!first) first = rising[k - 1];
            last = rising[k];
        }
        return (last - first) / double(rate);
    };
    EXPECT_NEAR(span_of(1350, 1650), kTick, 0.006);
    EXPECT_NEAR(span_of(900, 1100), kTick, 0.006);
}

TEST_F(WaveDevice, BeepsInARowAreHeardApart) {
    const int rc = play_in_child([](SoundOutput& out) {
        // Three beeps queued back to back. Each beep's samples end in kBeepGapSeconds of zeros
        // (checked in ToneSamples), which is what must show here as three bursts.
        for (int i = 0; i < 3; ++i) out.play({true, 0, 0});
    });
    SKIP_UNLESS_INSTALLED(rc != 2, "openal-soft's wave backend (package libopenal1)");
    ASSERT_EQ(rc, 0);
    const std::vector<Burst> b = written();
    ASSERT_EQ(b.size(), 3u);
    for (const Burst& x : b) {
        EXPECT_NEAR(x.seconds, con::kBeepTicks * kTick, 0.01);
        EXPECT_NEAR(x.hz, con::kBeepFrequency, 15);
    }
    // The gap must exceed 40 ms. bursts already merges any gap under 10 ms, so a missing pause
    // would show as fewer bursts.
    EXPECT_GT(b[1].start - (b[0].start + b[0].seconds), 0.04) << "a pause between the beeps";
}

// Polls `done` every few milliseconds for up to `seconds`.
bool soon(double seconds, const std::function<bool()>& done) {
    for (int i = 0; i < static_cast<int>(seconds * 200); ++i) {
        if (done()) return true;
        usleep(5000);
    }
    return done();
}

TEST_F(WaveDevice, TheDeviceClosesInSilenceAndABeepOpensItAgain) {
    const fs::path conf = dir_ / "alsoft.conf";
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
        int status = 2;
        {
            // The device opens with the output, and nothing plays at first.
            SoundOutput out(0.05);
            if (out.has_device()) {
                status = 0;
                // Status 3 records that the device stayed open through the silence for 5 s. The
                // beep that follows is played regardless, so a status 4 that comes later
                // overwrites a 3.
                if (!soon(5, [&] { return !out.device_open(); })) status = 3;  // closed in silence
                out.play({true, 0, 0});
                out.drain();
                if (!soon(5, [&] { return !out.device_open(); })) status = 4;
            }
        }
        _exit(status);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    SKIP_UNLESS_INSTALLED(WEXITSTATUS(status) != 2,
                          "openal-soft's wave backend (package libopenal1)");
    ASSERT_EQ(WEXITSTATUS(status), 0)
        << "3: not closed after the silence, 4: not closed after the beep";
    const std::vector<Burst> b = written();
    // A single burst at the beep frequency shows the beep reached the file on the reopened device.
    ASSERT_EQ(b.size(), 1u) << "the beep played on the device opened again";
    EXPECT_NEAR(b[0].hz, con::kBeepFrequency, 15);
}

// Points the ALSA backend at a PCM that does not exist and captures the child's standard error in
// a file. The test expects SoundOutput to set ALSOFT_LOGLEVEL when it was unset, to keep a value
// the user set, and to let no OpenAL or ALSA message reach the terminal.
TEST(SoundOutput, ANoisyMissingDeviceLeavesTheTerminalQuiet) {
    const fs::path dir = fs::temp_directory_path() / ("soundquiet-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "alsoft.conf")
        << "[general]\ndrivers = alsa\n[alsa]\ndevice = no-such-pcm\n";
    const fs::path err = dir / "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        // File descriptor 2 is replaced before OpenAL is loaded, so anything it or ALSA prints
        // lands in stderr.txt.
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
        unsetenv("ALSOFT_LOGLEVEL");
        bool quiet_default;
        {
            SoundOutput out;
            out.play({true, 0, 0});
            quiet_default = std::getenv("ALSOFT_LOGLEVEL") != nullptr;
        }
        // A second output, created with the level already set, must leave the user's "2" in place.
        setenv("ALSOFT_LOGLEVEL", "2", 1);
        { SoundOutput again; }
        const bool kept = std::string(std::getenv("ALSOFT_LOGLEVEL")) == "2";
        _exit(quiet_default && kept ? 0 : 1);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "OpenAL's log level: set when unset, kept when the user set it";
    std::ifstream in(err);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said.find("ALSA"), std::string::npos) << said;
    EXPECT_EQ(said.find("AL lib"), std::string::npos) << said;
    fs::remove_all(dir);
}

TEST(SoundOutput, WithoutADeviceItIsSilentAndReturnsAtOnce) {
    const pid_t pid = fork();
    if (pid == 0) {
        // A backend name that no driver matches, so no device can open.
        setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
        unsetenv("ALSOFT_CONF");
        SoundOutput out;
        out.play({true, 0, 0});
        out.play({false, 440, 100});
        out.drain();  // must not wait for sound that cannot play
        // Exits 1 if a device was found anyway. Reaching the exit at all shows drain did not wait
        // on sound that cannot play.
        _exit(out.has_device() ? 1 : 0);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ToneSamples, ToneLengthFrequencyAndTheBeepsPause) {
    const std::vector<int16_t> tone = con::window::event_samples({false, 1500, 1});
    // One tick of tone is lround(kSampleRate * kTick) samples long.
    EXPECT_EQ(tone.size(), static_cast<size_t>(std::lround(con::window::kSampleRate * kTick)));
    std::vector<double> v(tone.begin(), tone.end());
    EXPECT_NEAR(frequency_of(v, 0, v.size(), con::window::kSampleRate), 1500, 30);
    EXPECT_EQ(tone.front(), 0) << "fades in";

    const std::vector<int16_t> beep = con::window::event_samples({true, 0, 0});
    // The beep's last kBeepGapSeconds must be silent: that tail is the pause that keeps beeps in a
    // row apart.
    const size_t gap = static_cast<size_t>(con::window::kBeepGapSeconds * con::window::kSampleRate);
    ASSERT_GT(beep.size(), gap);
    for (size_t i = beep.size() - gap; i < beep.size(); ++i) ASSERT_EQ(beep[i], 0);

    // A frequency of 0 and one of 40000 both give zeros for their full two ticks, so such a tone
    // still takes up its time but stays silent.
    for (const SoundEvent& quiet : {SoundEvent{false, 0, 2}, SoundEvent{false, 40000, 2}}) {
        const std::vector<int16_t> s = con::window::event_samples(quiet);
        EXPECT_EQ(s.size(), static_cast<size_t>(std::lround(2 * kTick * con::window::kSampleRate)));
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](int16_t x) { return x == 0; }));
    }
    // Zero and negative lengths give no samples at all.
    EXPECT_TRUE(con::window::event_samples({false, 440, 0}).empty());
    EXPECT_TRUE(con::window::event_samples({false, 440, -3}).empty());
}

}  // namespace
