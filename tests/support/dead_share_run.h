// A built program run on its key script while its share stops answering and comes back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/dead_share.h"
#include "support/fixtures.h"

namespace testing_support {

// When the share of a run is blocked and unblocked: as soon as the screen file holds
// snapshot `block_at` (counted from 1, 0: blocked before the start), and snapshot
// `unblock_at` (0: it stays blocked until the run ends). A script that lets the share come
// back gives the test time for it after that snapshot with a `{WAIT}` (the run is on the
// real clock).
struct ShareTimes {
    int block_at = 0;
    int unblock_at = 0;
    // How the share stops: every call (DeadShare::block), every call but the looks at names
    // (block_all_but_names), or so once the next delete has answered, after `block_at`.
    enum class Stop { All, AllButNames, AllButNamesAfterNextDelete } stop = Stop::All;
    bool blocks_itself = false;  // the share blocks itself (an armed trigger): no block_at
    // From snapshot `slow_at` on (counted from 1; 0: never) every request answers `delay`
    // seconds late (DeadShare::set_delay): a share that is slow but never dead. With
    // `blocks_itself` and no trigger armed, the share is never blocked.
    int slow_at = 0;
    double delay = 0;
};

// A share that stops answering (but for the looks at names) at the first delete after
// snapshot 1, a save's lock file made, and comes back at snapshot 2.
inline constexpr ShareTimes kStopsRightAfterALockFile = {
    .block_at = 1, .unblock_at = 2, .stop = ShareTimes::Stop::AllButNamesAfterNextDelete};

// Runs `program` in `folder` on the key script `keys` (on the real clock), the snapshots
// into `folder`/screen.txt, with `env` added to its environment and `args` as its arguments; blocks and unblocks `share` as `times` says.
// The exit status (-1 when it did not end within `seconds`: it is killed), the snapshots in
// `screens`. `before_unblock`, when given, runs just before the share is unblocked, and
// `after_block` just after it is blocked at `block_at`. When `snap_seconds` is given it gets,
// for each snapshot, the real seconds from the start at which it showed in the screen file
// (to within 10 ms).
int run_on_dead_share(const std::string& program, const std::string& folder,
                      const std::string& keys, DeadShare& share, ShareTimes times,
                      std::string& screens, const std::vector<std::string>& env = {},
                      const std::vector<std::string>& args = {},
                      const std::function<void()>& before_unblock = {}, double seconds = 40,
                      std::vector<double>* snap_seconds = nullptr,
                      const std::function<void()>& after_block = {});

// The snapshots of `screens` one by one, without their header lines.
std::vector<std::string> snapshots(const std::string& screens);

// A built program installed in a temporary folder, beside the dead share over `backing_`,
// which the folder reaches through the link `link` (a name of the program's settings).
class ProgramOnADeadShare : public ::testing::Test {
protected:
    ProgramOnADeadShare(std::string program, std::string link)
        : program_(std::move(program)), link_(std::move(link)) {}
    void SetUp() override;
    // Runs the program (run_on_dead_share) on `keys`; its snapshots into `screens`, the
    // seconds at which they showed into `snap_seconds`.
    int Run(const std::string& keys, ShareTimes times, const std::vector<std::string>& env = {},
            const std::vector<std::string>& args = {},
            const std::function<void()>& before_unblock = {},
            const std::function<void()>& after_block = {});
    // Whether snapshot n (from 1) holds `text`.
    bool Shows(size_t n, const std::string& text) const;
    // Each of the first `count` snapshots showed within `seconds` of the one before it (of the
    // start, for the first): the key typed between them was answered in that time.
    void ExpectEachSnapshotWithin(double seconds, size_t count) const;
    // Snapshot n + 1 (n from 1) showed within `waited` seconds (the script's waits between
    // them) and one bound of the shared-folder calls (with what a loaded machine adds) of
    // snapshot n: the key typed between them waited at most one bound.
    void ExpectAtMostOneBoundAfter(size_t n, double waited) const;
    // The names in the share's folder, sorted, the anchors of the update locks left out.
    std::vector<std::string> ShareFiles() const;

    std::string program_, link_;
    // What the share keeps of a power cut; a subclass's constructor may choose another (one
    // but Kept also has every folder sync meet the share).
    Durability durability_ = Durability::Kept;
    TempFolder folder_;
    std::string backing_ = folder_ / "backing";
    std::optional<DeadShare> share_;
    std::string screens;
    std::vector<double> snap_seconds;
};

}  // namespace testing_support
