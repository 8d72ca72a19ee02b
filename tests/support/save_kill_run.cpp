#include "support/save_kill_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace testing_support {

void expect_old_or_new_after_each_kill(const SaveKillRun& save) {
    TempFolder base;
    const std::string keys = base / "keys.txt";
    write_file(keys, save.keys);
    const std::string folder = base / "station";
    const std::string file = folder + "/" + save.file;
    KillRun last = KillRun::Failed;
    const int killed = kill_before_each_file_write(
        [&](const std::string& call, int n) {
            std::filesystem::remove_all(folder);
            std::filesystem::create_directory(folder);
            const std::string program = install_program(save.program, folder);
            if (program.empty()) return KillOutcome{};
            save.lay_out(folder);
            const KillOutcome outcome =
                run_killed_before(call, n, program, {}, folder,
                                  {"CONSOLE_KEYS=" + keys, "CONSOLE_CLOCK=12-15-2026 09:05:00"});
            last = outcome.run;
            return outcome;
        },
        [&](const std::string& call, int n) {
            const std::string now = read_file(file);
            EXPECT_TRUE(now == save.before || now == save.after)
                << save.file << " killed before " << call << " call " << n << ": " << now.size()
                << " bytes";
            if (last == KillRun::Ended) {
                EXPECT_TRUE(now == save.after) << save.file << ": a whole run made no save";
            }
        });
    EXPECT_GT(killed, 0) << "no run was killed, or a run failed";
}

}  // namespace testing_support
