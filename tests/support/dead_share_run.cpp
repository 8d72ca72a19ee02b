/*
 * Runs a built program against a DeadShare and times the share's stops by the snapshots the
 * program writes. run_on_dead_share writes the key script and an empty screen file, starts the
 * process and polls it. On each poll it counts the snapshot headers in the screen file, and that
 * count decides when the share is slowed, blocked and unblocked. snapshots() splits the screen
 * text into its bodies. The fixture needs SetUp before Run, and Run before Shows and the Expect
 * checks, which read the screens and snap_seconds of the last Run.
 */
#include "support/dead_share_run.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/fixtures.h"
#include "support/other_station.h"
#include "support/process.h"

namespace testing_support {

namespace {

// How many snapshots the screen text holds.
int snapshot_count(const std::string& screens) {
    // Counts each "--- snap " header, even one whose body is not written yet; searching again from
    // at + 1 always moves past the header just found, so "--- snap 1\nA\n--- snap 2\nB" gives 2.
    int n = 0;
    for (size_t at = screens.find("--- snap "); at != std::string::npos;
         at = screens.find("--- snap ", at + 1))
        ++n;
    return n;
}

}  // namespace

int run_on_dead_share(const std::string& program, const std::string& folder,
                      const std::string& keys, DeadShare& share, ShareTimes times,
                      std::string& screens, const std::vector<std::string>& env,
                      const std::vector<std::string>& args,
                      const std::function<void()>& before_unblock, double seconds,
                      std::vector<double>* snap_seconds, const std::function<void()>& after_block) {
    const std::string script = folder + "/keys.txt";
    const std::string screen = folder + "/screen.txt";
    write_file(script, keys);
    write_file(screen, "");
    // Chooses the DeadShare call from times.stop; the same lambda serves the block before the
    // start and the one at snapshot block_at.
    const auto block = [&] {
        switch (times.stop) {
            case ShareTimes::Stop::All: share.block(); break;
            case ShareTimes::Stop::AllButNames: share.block_all_but_names(); break;
            case ShareTimes::Stop::AllButNamesAfterNextDelete:
                share.block_all_but_names_after_next_delete();
                break;
        }
    };
    // With block_at 0 the share is blocked before the process starts, so even its first request
    // waits; with blocks_itself an armed trigger in the share does the blocking, so nothing is
    // called here.
    if (times.block_at == 0 && !times.blocks_itself) block();
    std::vector<std::string> environment = {"CONSOLE_KEYS=" + script, "CONSOLE_SCREEN=" + screen};
    environment.insert(environment.end(), env.begin(), env.end());
    if (snap_seconds) snap_seconds->clear();
    const auto start = std::chrono::steady_clock::now();
    Process run(program, args, folder, environment);
    // Once blocked is true the loop never calls block() again; blocks_itself sets it so that
    // unblock_at and the deadline still unblock the share.
    bool blocked = times.block_at == 0 || times.blocks_itself, unblocked = false;
    bool slowed = false;
    int status = -1;
    const auto deadline = start + std::chrono::duration<double>(seconds);
    int seen = 0;
    // Gives each snapshot that appeared since the last poll the same elapsed time, so several
    // snapshots written between two polls share one time.
    auto look = [&] {
        const int count = snapshot_count(read_file(screen));
        const double at =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (; seen < count; ++seen)
            if (snap_seconds) snap_seconds->push_back(at);
    };
    // Polls in 10 ms steps until the process has ended or the deadline passes.
    while (!run.wait(0.01, status)) {
        if (std::chrono::steady_clock::now() > deadline) {
            // The share answers first: a program killed while it waits on the share could
            // not end before it does.
            if (blocked && !unblocked) share.unblock();
            run.kill();
            status = -1;
            break;
        }
        look();
        // The delay is set once, at the first poll that has seen slow_at snapshots.
        if (!slowed && times.slow_at > 0 && seen >= times.slow_at) {
            share.set_delay(times.delay);
            slowed = true;
        }
        // Example: block_at 1 blocks at the first poll that finds snapshot 1 in the screen file.
        if (!blocked && seen >= times.block_at) {
            block();
            blocked = true;
            if (after_block) after_block();
        }
        // This runs in the same poll as the block, so if block_at and unblock_at are both reached
        // between two polls the share is blocked and at once unblocked.
        if (blocked && !unblocked && times.unblock_at > 0 && seen >= times.unblock_at) {
            if (before_unblock) before_unblock();
            share.unblock();
            unblocked = true;
        }
    }
    // A last look catches snapshots written after the final poll.
    look();
    // Unblocked in every case, so the share answers again for later runs and for its destructor;
    // the delay is reset only when this run set it.
    share.unblock();
    if (slowed) share.set_delay(0);
    screens = read_file(screen);
    return status;
}

// Each body runs from the newline after its header up to the next header; a header with no newline
// before the next header or the end is dropped. Example: "--- snap 1\nA\n--- snap 2\nB" gives
// "A\n" and "B".
std::vector<std::string> snapshots(const std::string& screens) {
    std::vector<std::string> out;
    const std::string mark = "--- snap ";
    for (size_t at = screens.find(mark); at != std::string::npos;) {
        const size_t body = screens.find('\n', at);
        const size_t next = screens.find(mark, at + 1);
        if (body != std::string::npos && (next == std::string::npos || body < next))
            out.push_back(screens.substr(
                body + 1, next == std::string::npos ? std::string::npos : next - body - 1));
        at = next;
    }
    return out;
}

// The backing folder exists before the share mounts over it, and durability_ is read here, so a
// subclass must set it in its constructor; the link lets the program reach the share by the name
// link_.
void ProgramOnADeadShare::SetUp() {
    ASSERT_NE(install_program(program_, folder_.path()), "");
    std::filesystem::create_directory(backing_);
    share_.emplace(backing_, durability_);
    if (!share_->mounted()) GTEST_SKIP() << dead_share_skip_reason();
    std::filesystem::create_directory_symlink(share_->path(), folder_ / link_);
}

int ProgramOnADeadShare::Run(const std::string& keys, ShareTimes times,
                             const std::vector<std::string>& env,
                             const std::vector<std::string>& args,
                             const std::function<void()>& before_unblock,
                             const std::function<void()>& after_block) {
    // The results go into screens and snap_seconds, which Shows and the Expect checks read.
    return run_on_dead_share(folder_ / program_, folder_.path(), keys, *share_, times, screens, env,
                             args, before_unblock, 40, &snap_seconds, after_block);
}

bool ProgramOnADeadShare::Shows(size_t n, const std::string& text) const {
    const std::vector<std::string> snaps = snapshots(screens);
    // n counts from 1; an n out of range gives false rather than a failure.
    return n >= 1 && n <= snaps.size() && snaps[n - 1].find(text) != std::string::npos;
}

void ProgramOnADeadShare::ExpectEachSnapshotWithin(double seconds, size_t count) const {
    ASSERT_GE(snap_seconds.size(), count) << screens;
    for (size_t n = 0; n < count; ++n) {
        // The gap to the snapshot before, or to the start for the first: snap_seconds {0.5, 1.2}
        // gives gaps of 0.5 and 0.7.
        const double took = snap_seconds[n] - (n == 0 ? 0.0 : snap_seconds[n - 1]);
        EXPECT_LT(took, seconds) << "snapshot " << n + 1 << "\n" << snapshots(screens)[n];
    }
}

void ProgramOnADeadShare::ExpectAtMostOneBoundAfter(size_t n, double waited) const {
    constexpr double kOneBoundWithSlack = 2.9;  // the bound is 2 s
    ASSERT_GE(snap_seconds.size(), n + 1) << screens;
    // snap_seconds[n] is snapshot n + 1 and [n - 1] is snapshot n; with waited 3 the gap must stay
    // under 5.9 seconds.
    EXPECT_LT(snap_seconds[n] - snap_seconds[n - 1], waited + kOneBoundWithSlack) << screens;
}

std::vector<std::string> ProgramOnADeadShare::ShareFiles() const {
    std::vector<std::string> names;
    // Lists the backing folder directly rather than through the mount, so it answers even while
    // the share is blocked; names that is_lock_anchor accepts are left out.
    for (const auto& e : std::filesystem::directory_iterator(backing_))
        if (!is_lock_anchor(e.path().filename())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_support
