// The built brimlet program following a register whose share stops answering (a FUSE folder
// whose operations wait while it is blocked), in each family of display modes: while the
// share is dead the display keeps its last item and [ESC] still leads back to the menu, and
// once it answers again the new item is shown. And a share that stops answering right after
// the display wrote the show-totals byte: keys are still answered, the byte is written once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/truetype/truetype.h"
#include "support/dead_share.h"
#include "support/dead_share_run.h"
#include "support/fixtures.h"
#include "support/fixtures_brimlet.h"
#include "support/kill_run.h"
#include "support/pole_fixtures.h"
#include "support/process.h"

namespace brimlet_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::read_file;

struct ModeFamily {
    const char* name;
    std::string enter;  // keys from the banner until the mode runs
    bool pixels;        // the mode draws on the 800 x 600 surface
    int stored_mode;    // PATH.DAT's mode byte (what a quick start runs)
};

void PrintTo(const ModeFamily& m, std::ostream* os) { *os << m.name; }

constexpr char kMenu[] = "ENTER SCREEN MODE";

// A program that fails a test may be stuck on the share: it goes on before it is killed.
struct UnblockFirst {
    testing_support::DeadShare& share;
    ~UnblockFirst() { share.unblock(); }
};

// A brimlet installed beside the dead share over its register's folder REG.
class BrimletFollowingADeadShare : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder_ / "REG");
        share_.emplace(folder_ / "REG");
        if (!share_->mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
        ASSERT_NE(testing_support::install_program("brimlet", folder_.path()), "");
        fs::create_directories(folder_ / "images");
    }

    void ring(const std::string& line1, int counter) {
        testing_support::ring_pole_item(folder_ / "REG/POLE.DAT",
                                        testing_support::pole_lines(line1, "1 @ 1.00", counter));
    }

    // Snapshot `n` (its 25 rows, or the pixel screen's line) once it is whole, waiting at most
    // `seconds` of real time for it; "" when it did not come.
    std::string snap(int n, double seconds) {
        const std::string head = "--- snap " + std::to_string(n) + " ---\n";
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            const std::string all = read_file(folder_ / "screen.txt");
            const size_t at = all.find(head);
            if (at != std::string::npos) {
                const std::string rest = all.substr(at + head.size());
                const size_t rows = rest.starts_with("(pixel screen") ? 1 : 25;
                size_t end = std::string::npos, from = 0;
                for (size_t k = 0; k < rows; ++k) {
                    end = rest.find('\n', from);
                    if (end == std::string::npos) break;
                    from = end + 1;
                }
                if (end != std::string::npos) return rest.substr(0, end + 1);
            }
            if (Clock::now() > deadline) return "";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::string image(int n) {
        return read_file(folder_ / ("images/snap-" + std::to_string(n) + ".ppm"));
    }

    testing_support::TempFolder folder_;
    std::optional<testing_support::DeadShare> share_;
};

class BrimletDeadShare : public BrimletFollowingADeadShare,
                         public ::testing::WithParamInterface<ModeFamily> {};

TEST_P(BrimletDeadShare, TheModeKeepsItsItemAndAnswersEscWhileTheShareIsDead) {
    const ModeFamily& mode = GetParam();
    if (mode.pixels) {
        int error = 0;
        if (!con::open_truetype_face(con::resolve_font("\\Fonts\\cour.TTF", "monospace,bold"), 32,
                                     "monospace,bold", error))
            GTEST_SKIP() << "no TrueType face loads here (fonts-liberation or fonts-dejavu-core)";
    }
    testing_support::write_path_dat(
        folder_ / "PATH.DAT", testing_support::path_dat(share_->path() + "\\", mode.stored_mode));
    ring("ITEM A", 1);
    // Text mode: the items by name; pixel modes: the surface a second after it shows, then
    // the next item 3 s after the share is back.
    const std::string shown =
        mode.pixels ? "{UNTIL \"800 x 600\" 10}{WAIT 1}" : "{UNTIL \"ITEM A\" 10}";
    const std::string followed = mode.pixels ? "{WAIT 3}" : "{UNTIL \"ITEM B\" 10}";
    testing_support::write_file(folder_ / "keys.txt", mode.enter + shown + "{SNAP}{WAIT 2}{SNAP}" +
                                                          followed +
                                                          "{SNAP}{WAIT 1}{SNAP}{ESC}{UNTIL \"" +
                                                          kMenu + "\" 3}{SNAP}{WAIT 1}9{ENTER}");
    testing_support::Process brimlet(
        folder_ / "brimlet", {}, folder_.path(),
        {"CONSOLE_KEYS=keys.txt", "CONSOLE_SCREEN=screen.txt", "CONSOLE_IMAGES=images"});
    ASSERT_TRUE(brimlet.started());
    const UnblockFirst unblock_first{*share_};

    // The share dies with item A on the display; the register rings up item B meanwhile.
    const std::string first = snap(1, 20);
    ASSERT_NE(first, "") << read_file(folder_ / "screen.txt");
    if (!mode.pixels) {
        ASSERT_NE(first.find("ITEM A"), std::string::npos) << first;
    }
    share_->block();
    ring("ITEM B", 2);
    const std::string dead = snap(2, 10);
    ASSERT_NE(dead, "") << "no snapshot while the share was dead: the program is stuck";
    if (!mode.pixels) {
        EXPECT_NE(dead.find("ITEM A"), std::string::npos) << dead;
        EXPECT_EQ(dead.find("cannot be used"), std::string::npos) << dead;
    }
    // Back again: item B is followed.
    share_->unblock();
    const std::string back = snap(3, 15);
    ASSERT_NE(back, "") << read_file(folder_ / "screen.txt");
    if (!mode.pixels) {
        EXPECT_NE(back.find("ITEM B"), std::string::npos) << back;
    }

    // Dead again: [ESC] leads to the menu within 3 s.
    share_->block();
    ASSERT_NE(snap(4, 10), "");
    const auto esc = Clock::now();
    const std::string menu = snap(5, 10);
    const double took = std::chrono::duration<double>(Clock::now() - esc).count();
    share_->unblock();
    EXPECT_NE(menu.find(kMenu), std::string::npos) << menu;
    EXPECT_LT(took, 3.0);
    const int status = brimlet.end_status(20);
    EXPECT_EQ(status, 0) << read_file(folder_ / "screen.txt");
    if (mode.pixels) {
        EXPECT_EQ(image(2), image(1)) << "the surface kept item A while the share was dead";
        EXPECT_NE(image(3), image(2)) << "item B drawn once the share answered";
        EXPECT_EQ(image(4), image(3));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BrimletDeadShare,
    ::testing::Values(
        ModeFamily{"ScrollingList", "x{ENTER}{UNTIL \"ENTER SCREEN MODE\" 10}3{ENTER}", false, 0},
        ModeFamily{"LargeCharacters", "x{ENTER}{UNTIL \"ENTER SCREEN MODE\" 10}1{ENTER}", true, 0},
        ModeFamily{"FortyCharacterList", "x{ENTER}{UNTIL \"ENTER SCREEN MODE\" 10}5{ENTER}", true,
                   0},
        ModeFamily{"QuickStart", "{TAB}", true, 0}),
    [](const ::testing::TestParamInfo<ModeFamily>& info) { return std::string(info.param.name); });

// A share whose calls fail while its server does not answer (a soft mount, here one that
// times out after longer than the layer's bound): the display keeps its item through the
// outage, and once the share answers again it follows the register by itself, no key typed.
constexpr double kSoftTimeOut = 2.5;  // seconds
constexpr char kOutage[] = "{WAIT 6}";

TEST_F(BrimletFollowingADeadShare, ASoftShareThatFailedTheReadsIsFollowedAgainOnceItAnswers) {
    testing_support::write_path_dat(folder_ / "PATH.DAT",
                                    testing_support::path_dat(share_->path() + "\\", 0));
    ring("ITEM A", 1);
    testing_support::write_file(folder_ / "keys.txt",
                                "x{ENTER}{UNTIL \"ENTER SCREEN MODE\" 10}3{ENTER}"
                                "{UNTIL \"ITEM A\" 10}{SNAP}" +
                                    std::string(kOutage) +
                                    "{SNAP}{UNTIL \"ITEM B\" 15}{SNAP}{ESC}{UNTIL \"" + kMenu +
                                    "\" 5}9{ENTER}");
    testing_support::Process brimlet(folder_ / "brimlet", {}, folder_.path(),
                                     {"CONSOLE_KEYS=keys.txt", "CONSOLE_SCREEN=screen.txt"});
    ASSERT_TRUE(brimlet.started());
    const UnblockFirst unblock_first{*share_};

    // Dead from item A's snapshot until the one after the outage; item B rung up meanwhile.
    ASSERT_NE(snap(1, 20), "") << read_file(folder_ / "screen.txt");
    share_->fail_waits_after(kSoftTimeOut);
    share_->block();
    ring("ITEM B", 2);
    const std::string dead = snap(2, 20);
    share_->unblock();
    EXPECT_NE(dead.find("ITEM A"), std::string::npos) << dead;
    EXPECT_EQ(dead.find("cannot be used"), std::string::npos) << dead;
    const std::string back = snap(3, 20);
    EXPECT_NE(back.find("ITEM B"), std::string::npos) << read_file(folder_ / "screen.txt");
    EXPECT_EQ(brimlet.end_status(20), 0) << read_file(folder_ / "screen.txt");
}

// How the share dies in the run below: right after the display's write of the show-totals
// byte, which strace holds (on its way back) until the test has blocked the share.
constexpr char kHeldWrite[] = "inject=pwrite64:delay_exit=1500000";
constexpr int kOutageKeys = 6;         // typed one a second while the share is dead
constexpr double kLongestOutage = 10;  // the share answers again at the latest after this
constexpr double kKeyAnswered = 3;     // real seconds: a key's snapshot after the one before

TEST_F(BrimletFollowingADeadShare,
       KeysAreAnsweredWhenTheShareDiesAtTheTotalsFlagAndItIsWrittenOnce) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const std::string pole = folder_ / "REG/POLE.DAT";
    testing_support::write_path_dat(folder_ / "PATH.DAT",
                                    testing_support::path_dat(share_->path() + "\\", 0));
    testing_support::ring_pole_item(pole, testing_support::pole_lines("ITEM A", "1 @ 1.00", 1),
                                    testing_support::pole_totals(1259, 123, 1382, '1'));
    std::string keys =
        "x{ENTER}{UNTIL \"ENTER SCREEN MODE\" 10}3{ENTER}{UNTIL \"TL 13.82\" 10}{SNAP}";
    for (int k = 0; k < kOutageKeys; ++k) keys += "{WAIT 1}a{SNAP}";
    keys +=
        "{UNTIL \"LAST ITEM\" 15}{SNAP}{ESC}{UNTIL \"" + std::string(kMenu) + "\" 5}{SNAP}9{ENTER}";
    testing_support::write_file(folder_ / "keys.txt", keys);
    const std::string writes = folder_ / "writes.log";
    testing_support::Process brimlet("/usr/bin/strace",
                                     {"-qq", "-f", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o",
                                      writes, "-P", share_->path() + "/POLE.DAT", "-e",
                                      "trace=pwrite64", "-e", kHeldWrite, folder_ / "brimlet"},
                                     folder_.path(),
                                     {"CONSOLE_KEYS=keys.txt", "CONSOLE_SCREEN=screen.txt"});
    ASSERT_TRUE(brimlet.started());
    const UnblockFirst unblock_first{*share_};

    // The share is blocked once the byte has reached the register's file; the register rings
    // up an item every half second while it is dead, and the last one once it answers again.
    const auto start = Clock::now();
    const auto seconds = [&] {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> shown_at;  // when each snapshot showed
    double blocked_at = -1, unblocked_at = -1;
    int counter = 1, status = -1;
    while (!brimlet.wait(0.01, status)) {
        if (seconds() > 60) {
            brimlet.kill();
            break;
        }
        const size_t snaps = testing_support::snapshots(read_file(folder_ / "screen.txt")).size();
        while (shown_at.size() < snaps) shown_at.push_back(seconds());
        if (blocked_at < 0 && read_file(pole).substr(74, 1) == " ") {
            share_->block();
            blocked_at = seconds();
        }
        if (blocked_at < 0 || unblocked_at >= 0) continue;
        if (seconds() - blocked_at >= 0.5 * counter) {
            ++counter;
            ring("ITEM " + std::string(1, char('A' + counter - 1)), counter);
        }
        if (shown_at.size() >= 1 + kOutageKeys || seconds() - blocked_at >= kLongestOutage) {
            share_->unblock();
            unblocked_at = seconds();
            ring("LAST ITEM", ++counter);
        }
    }
    const std::string screens = read_file(folder_ / "screen.txt");
    ASSERT_EQ(status, 0) << screens;
    ASSERT_GE(blocked_at, 0) << "the show-totals byte was never written";
    const std::vector<std::string> snaps = testing_support::snapshots(screens);
    ASSERT_EQ(snaps.size(), 3u + kOutageKeys) << screens;

    // Each key answered in time while the share was dead, the item and its totals kept.
    EXPECT_NE(snaps[0].find("ITEM A"), std::string::npos) << snaps[0];
    EXPECT_LT(shown_at[0] - blocked_at, kKeyAnswered) << "the totals' write held up the screen";
    for (size_t n = 1; n <= kOutageKeys; ++n) {
        EXPECT_LT(shown_at[n] - shown_at[n - 1], kKeyAnswered) << "key " << n;
        EXPECT_LT(shown_at[n], unblocked_at) << "key " << n << " was answered after the outage";
        EXPECT_NE(snaps[n].find("ITEM A"), std::string::npos) << snaps[n];
        EXPECT_NE(snaps[n].find("TL 13.82"), std::string::npos) << snaps[n];
        EXPECT_EQ(snaps[n].find("cannot be used"), std::string::npos) << snaps[n];
    }
    // Back again: the display follows the register, and [ESC] leads to the menu.
    EXPECT_NE(snaps[kOutageKeys + 1].find("LAST ITEM"), std::string::npos);
    EXPECT_NE(snaps[kOutageKeys + 2].find(kMenu), std::string::npos);

    // One write of the display's, the show-totals byte; every other byte as the register wrote.
    const std::string log = read_file(writes);
    size_t calls = 0;
    for (size_t at = log.find("pwrite64("); at != std::string::npos;
         at = log.find("pwrite64(", at + 1))
        ++calls;
    EXPECT_EQ(calls, 1u) << log;
    EXPECT_NE(log.find("\" \", 1, 74)"), std::string::npos) << log;
    EXPECT_EQ(read_file(pole), testing_support::pole_file_bytes(
                                   {testing_support::pole_lines("LAST ITEM", "1 @ 1.00", counter),
                                    testing_support::pole_totals(1259, 123, 1382, ' ')}));
}

}  // namespace
}  // namespace brimlet_test
