// The built brimlet program following a register whose share stops answering (a FUSE folder
// whose operations wait while it is blocked), in each family of display modes: while the
// share is dead the display keeps its last item and [ESC] still leads back to the menu, and
// once it answers again the new item is shown.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "console/truetype/truetype.h"
#include "support/dead_share.h"
#include "support/fixtures.h"
#include "support/fixtures_brimlet.h"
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

class BrimletDeadShare : public ::testing::TestWithParam<ModeFamily> {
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
    // A program that fails here may be stuck on the share: it goes on before it is killed.
    struct UnblockFirst {
        testing_support::DeadShare& share;
        ~UnblockFirst() { share.unblock(); }
    } unblock_first{*share_};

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

}  // namespace
}  // namespace brimlet_test
