// The script driver: hands the script's keys to the program one at a time, lets time pass,
// takes snapshots, and ends the run when the script cannot go on.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <unistd.h>

#include "console/bounded/layer.h"
#include "console/clock.h"
#include "console/cp437.h"
#include "console/fs_host.h"
#include "console/headless/headless.h"
#include "console/pixels.h"
#include "console/screen.h"

namespace con::headless {

namespace {

// Times on the program clock are counted from 1970, good to well below a microsecond.
constexpr double kEpsilon = 1e-6;
// While an {UNTIL} waits, a poll of the keyboard gives up the processor this long, so that a
// program that polls in a loop does not keep a core busy.
constexpr double kUntilPollPause = 0.001;

double real_now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void real_sleep(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::string shown_row(int row) {
    const Screen& s = screen();
    return cp437_to_utf8(s.row_text(s.visual_page(), row));
}

// The one line that stands for a pixel screen; "" while the text screen is shown.
std::string pixel_screen_line() {
    if (current_screen() == kTextScreen) return "";
    const ScreenSize size = shown_size();
    return "(pixel screen " + std::to_string(size.width) + " x " + std::to_string(size.height) +
           ")";
}

// Writes `bytes` to `path` through a temporary file in the same folder, renamed over it.
bool write_whole_file(const std::string& path, const std::string& bytes) {
    const std::string temporary = temp_beside(path);
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) == 0 && written && host::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    host::unlink(temporary.c_str());
    return false;
}

}  // namespace

std::string snapshot_text(int n) {
    return "--- snap " + std::to_string(n) + " ---\n" + screen_text() + "\n";
}

std::string screen_text() {
    std::string out = pixel_screen_line();
    if (!out.empty()) return out;
    for (int r = 1; r <= kRows; ++r) {
        if (r > 1) out += '\n';
        out += shown_row(r);
    }
    return out;
}

std::string image_file_name(int n) { return "snap-" + std::to_string(n) + ".ppm"; }

ScriptDriver::ScriptDriver(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}

ScriptDriver::~ScriptDriver() { uninstall(); }

void ScriptDriver::install() {
    keyboard().set_feeder([this](double timeout) { feed(timeout); });
    installed_ = true;
}

void ScriptDriver::uninstall() {
    if (!installed_) return;
    keyboard().set_feeder(nullptr);
    installed_ = false;
}

void ScriptDriver::resume_at(size_t position, size_t keys_given, int snapshots_taken) {
    pos_ = std::min(position, steps_.size());
    keys_given_ = keys_given;
    snap_base_ = snapshots_taken - static_cast<int>(snaps_.size());
    step_started_ = false;
}

void ScriptDriver::next_step() {
    ++pos_;
    step_started_ = false;
}

void ScriptDriver::give(const KeyString& key) {
    if (on_key_) on_key_(keys_given_);
    ++keys_given_;
    keyboard().push(key);  // beyond the 15th pending key it is lost, as on a keyboard
}

bool ScriptDriver::snap() {
    const int n = snapshots_taken() + 1;
    std::string text = snapshot_text(n);
    snaps_.push_back(text);
    if (!image_folder_.empty() &&
        !write_whole_file(image_folder_ + "/" + image_file_name(n), ppm_bytes(shown_image())))
        return false;
    if (snap_file_.empty()) return true;
    if (snap_file_ == "-")
        return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
               std::fflush(stdout) == 0;
    std::FILE* f = std::fopen(snap_file_.c_str(), "ab");
    if (f == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}

void ScriptDriver::take_snap() {
    // Whoever reads the snapshots would miss this one: the run cannot count as passed.
    if (!snap()) end_now(exit_status::Failure, unwritten_snapshot());
}

void ScriptDriver::end(int status, std::string reason) {
    if (!snap()) {
        status = exit_status::Failure;
        reason = unwritten_snapshot();
    }
    end_now(status, std::move(reason));
}

std::string ScriptDriver::unwritten_snapshot() const {
    return "cannot write the screen snapshot to " + snap_file_ +
           (image_folder_.empty() ? "" : " or its image to " + image_folder_);
}

void ScriptDriver::end_now(int status, std::string reason) {
    end_reason_ = std::move(reason);
    end_program_now(status);
}

// `timeout`: 0 for a poll, > 0 for a wait of that long, < 0 for a wait with no time-out.
void ScriptDriver::feed(double timeout) {
    const bool poll = timeout == 0;
    const bool forever = timeout < 0;
    double budget = forever ? 0 : timeout;  // what is left of a timed wait
    auto budget_left = [&] { return forever || budget > kEpsilon; };

    while (true) {
        if (pos_ >= steps_.size()) {
            // A poll, or a wait whose time is up, finds no key; only a wait that still has
            // time left ends the run.
            if (!budget_left()) return;
            end(exit_status::ScriptUsedUp,
                "the key script is used up and the program waits for a key");
        }
        const ScriptStep& st = steps_[pos_];
        switch (st.kind) {
            case ScriptStep::Key:
                give(st.key);
                next_step();
                return;
            case ScriptStep::Ahead:
                for (const auto& k : st.ahead) give(k);
                next_step();
                return;
            case ScriptStep::Snap:
                take_snap();
                next_step();
                continue;
            case ScriptStep::Wait: {
                // The pause ends at a time on the program clock, so the program's own timed
                // pauses count towards it too.
                Clock& c = clock();
                if (!step_started_) {
                    deadline_ = c.absolute_seconds() + st.seconds;
                    step_started_ = true;
                }
                const double left = deadline_ - c.absolute_seconds();
                if (left <= kEpsilon) {
                    next_step();
                    continue;
                }
                if (!budget_left()) return;
                const double d = forever ? left : std::min(budget, left);
                if (virtual_clock() == nullptr) {
                    // Real time: news for the program (wake_wait) ends the pause early, so
                    // that its pass runs in the script's time as it would in a person's.
                    const bool woken = keyboard().doze(d);
                    budget -= c.absolute_seconds() - (deadline_ - left);
                    if (woken) return;
                    continue;
                }
                c.sleep(d);
                budget -= d;
                continue;
            }
            case ScriptStep::Until: {
                // Real time: the program runs (and the virtual clock keeps pace) until the text
                // shows or the time is up.
                const double now = real_now();
                if (!step_started_) {
                    deadline_ = now + st.seconds;
                    until_mark_ = now;
                    step_started_ = true;
                }
                if (VirtualClock* vc = virtual_clock()) vc->advance(now - until_mark_);
                until_mark_ = now;
                if (screen_text().find(st.text) != std::string::npos) {
                    next_step();
                    continue;
                }
                const double left = deadline_ - now;
                if (left <= 0)
                    end(exit_status::UntilTimedOut,
                        "the text \"" + st.text + "\" did not show in time");
                if (poll) {
                    real_sleep(kUntilPollPause);
                    return;
                }
                if (!budget_left()) return;
                const double d = forever ? left : std::min(budget, left);
                if (keyboard().doze(d)) return;  // news for the program: its pass may show it
                budget -= d;
                continue;
            }
        }
    }
}

}  // namespace con::headless
