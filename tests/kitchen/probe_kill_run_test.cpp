// The kitchen killed during its start-up write test of the data folder, between the create of
// its scratch file QWERTY.DAT and the delete: the next start deletes the file it left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "new_station.h"
#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/process.h"
#include "support/program_test.h"

namespace kitchen_test {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;

class KitchenProbeKillRun : public testing_support::WorkFolderTest {
protected:
    void SetUp() override {
        fs::create_directories(data_);
        program_ = testing_support::install_program("kitchen", station_);
        ASSERT_FALSE(program_.empty());
        WriteStationFiles(station_);
        testing_support::write_file(keys_, kStartAndQuit);
    }

    // The names in the data folder that the probe made: QWERTY.DAT and its temporaries.
    std::vector<std::string> ProbeNames() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data_)) {
            const std::string name = e.path().filename();
            if (name == "QWERTY.DAT" || name.starts_with(".~QWERTY.DAT.")) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    const std::string station_ = folder_ / "station";
    const std::string data_ = station_ + "/DATA";
    const std::string keys_ = folder_ / "keys.txt";
    const std::string screen_ = folder_ / "screen.txt";
    std::string program_;
};

TEST_F(KitchenProbeKillRun, AKillBeforeTheProbesDeleteLeavesNoQwertyDatAfterTheNextStart) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    // Killed just before the delete of the probe's file (its first call on the file's name,
    // the rename that sets it aside), however the program names it.
    testing_support::Process killed(
        "/usr/bin/strace",
        {"-qq", "-f", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o", "/dev/null", "-P",
         "DATA/QWERTY.DAT", "-P", data_ + "/QWERTY.DAT", "-e", "trace=renameat", "-e",
         "inject=renameat:signal=KILL:when=1", program_},
        station_, {"CONSOLE_KEYS=" + keys_, kClock});
    killed.end_status(60);
    const std::vector<std::string> left = ProbeNames();
    ASSERT_EQ(left.size(), 2u) << "the kill did not come between the create and the delete";
    EXPECT_TRUE(left[0].starts_with(".~QWERTY.DAT.kitchen.")) << left[0];  // its witness
    EXPECT_EQ(left[1], "QWERTY.DAT");

    ASSERT_EQ(
        testing_support::run_process(
            program_, {}, station_, {"CONSOLE_KEYS=" + keys_, "CONSOLE_SCREEN=" + screen_, kClock}),
        0)
        << read_file(screen_);
    EXPECT_EQ(ProbeNames(), std::vector<std::string>{});
}

// A QWERTY.DAT that is no scratch file of the kitchen's (no witness links it) stays as it is,
// beside a young temporary of its name.
TEST_F(KitchenProbeKillRun, AQwertyDatOfAnotherStaysThroughTheStart) {
    testing_support::write_file(data_ + "/QWERTY.DAT", "");
    testing_support::write_file(data_ + "/.~QWERTY.DAT.kitchen.7.0.tmp", "");
    ASSERT_EQ(
        testing_support::run_process(
            program_, {}, station_, {"CONSOLE_KEYS=" + keys_, "CONSOLE_SCREEN=" + screen_, kClock}),
        0)
        << read_file(screen_);
    EXPECT_EQ(ProbeNames(),
              (std::vector<std::string>{".~QWERTY.DAT.kitchen.7.0.tmp", "QWERTY.DAT"}));
}

}  // namespace
}  // namespace kitchen_test
