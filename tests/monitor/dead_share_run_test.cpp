// The built monitor watching six registers, the first of them in a folder on a share that
// stops answering (a FUSE folder whose operations wait while it is blocked): while the share
// is dead the five other panels still take their registers' new items and the keys are
// answered, and once the share answers again its register's item comes in, no key typed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/dead_share_run.h"
#include "support/fixtures.h"
#include "support/fixtures_monitor.h"
#include "support/pole_fixtures.h"

namespace monitor_test {
namespace {

namespace fs = std::filesystem;

// The installed monitor with register 1's folder on the dead share, which it reaches as
// DEAD\ (a link in its folder); registers 2-6 in local folders REG2 to REG6. Panel p follows
// register p.
class MonitorOnADeadShare : public testing_support::ProgramOnADeadShare {
protected:
    MonitorOnADeadShare() : ProgramOnADeadShare("monitor", "DEAD") {}
    void SetUp() override {
        ProgramOnADeadShare::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        testing_support::MonitorSettingsImage settings;
        settings.records[16] = "SHOP";
        for (int r = 1; r <= 6; ++r) {
            const std::string reg = r == 1 ? "DEAD\\" : "REG" + std::to_string(r) + "\\";
            if (r > 1) fs::create_directory(folder_ / ("REG" + std::to_string(r)));
            settings.records[static_cast<size_t>(r)] = reg;
            settings.records[static_cast<size_t>(16 + r)] = reg;
            ring(r, "A", 1);
        }
        testing_support::write_monitor_settings(folder_ / "DOVRANE.DAT", settings);
    }

    // Register r rings up "ITEM <item><r>" under `counter` (register 1 into the share's
    // backing folder, which answers while the share does not).
    void ring(int r, const std::string& item, int counter) {
        const std::string pole =
            r == 1 ? backing_ + "/POLE.DAT" : folder_ / ("REG" + std::to_string(r) + "/POLE.DAT");
        testing_support::ring_pole_item(
            pole, testing_support::pole_lines("ITEM " + item + std::to_string(r), "1.00", counter));
    }
};

TEST_F(MonitorOnADeadShare, TheOtherPanelsAndTheKeysGoOnAndItsRegisterComesBack) {
    // Snapshot 1: the monitor screen with every register's item A; the share then dies and
    // every register rings up item B. 2: the live registers' items B; 3: the calculator,
    // opened with F2 while the share is dead; 4: a second later, the share still dead; the
    // share then answers again. 5: register 1's item B, no key typed since.
    const int status =
        Run("x{ENTER}{ESC}{ESC}x{UNTIL \"ITEM A1\" 10}{UNTIL \"ITEM A6\" 10}{SNAP}"
            "{UNTIL \"ITEM B6\" 10}{UNTIL \"ITEM B2\" 10}{SNAP}"
            "{F2}{UNTIL \"ESC = Quit\" 3}{SNAP}{ESC}{WAIT 1}{SNAP}"
            "{UNTIL \"ITEM B1\" 15}{SNAP}"
            "{ESC}{UNTIL \"Welcome to 'Dovrane'\" 10}{ESC}"
            "{UNTIL \"Press any key to continue\" 10}x",
            {.block_at = 1, .unblock_at = 4}, {}, {}, {}, [this] {
                for (int r = 1; r <= 6; ++r) ring(r, "B", 2);
            });
    ASSERT_EQ(status, 0) << screens;
    for (int r = 2; r <= 6; ++r) EXPECT_TRUE(Shows(2, "ITEM B" + std::to_string(r))) << r;
    EXPECT_TRUE(Shows(2, "ITEM A1")) << screens;
    EXPECT_FALSE(Shows(2, "ITEM B1")) << screens;
    EXPECT_TRUE(Shows(3, "ESC = Quit")) << screens;
    EXPECT_FALSE(Shows(4, "ITEM B1")) << screens;
    EXPECT_TRUE(Shows(5, "ITEM B1")) << screens;
}

}  // namespace
}  // namespace monitor_test
