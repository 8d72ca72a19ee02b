// The monitor's saves of DOVRANE.DAT killed before each of their file writes: the file
// holds its old records or all the new ones, for the register folders (records 1-16) and
// for the panels (records 17-22).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/save_kill_run.h"

namespace monitor_test {
namespace {

// Records 1-15 the register folders, 16 the file name, 17-22 the panels' folders.
std::string Dovrane(const std::vector<std::string>& registers,
                    const std::vector<std::string>& panels) {
    std::string file;
    for (int r = 1; r <= 22; ++r) {
        std::string record;
        if (r <= 15 && size_t(r) <= registers.size()) record = registers[size_t(r - 1)];
        if (r == 16) record = "SHOP";
        if (r >= 17 && size_t(r - 16) <= panels.size()) record = panels[size_t(r - 17)];
        record.resize(80, ' ');
        file += record;
    }
    return file;
}

struct SaveCase {
    const char* what;
    const char* keys;  // the register screen's and the panel screen's keys
    std::string before, after;
};

TEST(MonitorSaveKillRun, EachSaveLeavesTheOldRecordsOrAllTheNewOnes) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const std::string reg1 = "F:\\REG1\\", reg2 = "F:\\REG2\\";
    const SaveCase cases[] = {
        {"register folders", "{DOWN}{DOWN}f:\\reg2{ESC}{UNTIL \"Assign PATHs\" 10}{ESC}",
         Dovrane({reg1}, {reg1}), Dovrane({reg1, reg2}, {reg1})},
        {"panels", "{ESC}{UNTIL \"Assign PATHs\" 10}{DOWN}{TAB}{DOWN}{INS}{ESC}",
         Dovrane({reg1, reg2}, {reg1}), Dovrane({reg1, reg2}, {reg1, reg2})},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lay_out = [&](const std::string& folder) {
            testing_support::write_file(folder + "/DOVRANE.DAT", c.before);
        };
        testing_support::expect_old_or_new_after_each_kill(
            {"monitor",
             std::string("x{ENTER}{UNTIL \"Enter register file name\" 10}") + c.keys +
                 "{UNTIL \"On next screen....\" 10}x{UNTIL \"ACTIVE\" 10}{ESC}"
                 "{UNTIL \"Welcome to 'Dovrane'\" 10}{ESC}"
                 "{UNTIL \"Press any key to continue\" 10}x",
             lay_out, "DOVRANE.DAT", c.before, c.after});
    }
}

}  // namespace
}  // namespace monitor_test
