/*
 * Checks that each save of a built program survives a crash and a failing sync. For each save,
 * kill_before_each_file_write repeats a run, each killed before another file write in a freshly
 * laid-out folder, and after each run checks that the save's file holds exactly its old or its new
 * bytes. Then one run has fsync fail with EIO, and the screens it records must name the sync place
 * and the I/O error. The two lambdas share `last`, so a check knows how the run before it ended.
 */
#include "support/save_kill_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace testing_support {

namespace {

// The keys that take the error box of a failed sync and go on.
constexpr char kSyncErrorBoxKeys[] = "{UNTIL \"Unhandled Error #57\" 10}{SNAP}y";

// The key script is written once and reused by every run; its box text is empty because a killed
// run meets no error box.
void expect_old_or_new_after_each_kill(const SaveKillRun& save) {
    TempFolder base;
    const std::string keys = base / "keys.txt";
    write_file(keys, save.keys(""));
    const std::string folder = base / "station";
    const std::string file = folder + "/" + save.file;
    KillRun last = KillRun::Failed;
    const int killed = kill_before_each_file_write(
        [&](const std::string& call, int n) {
            // The folder is removed and made again for each run, so nothing a killed run left
            // carries over into the next one.
            std::filesystem::remove_all(folder);
            std::filesystem::create_directory(folder);
            const std::string program = install_program(save.program, folder);
            // A missing built program yields a default outcome without any run.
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
            // Only a run that ended by itself must hold the new bytes; a killed run may leave
            // either the old or the new.
            if (last == KillRun::Ended) {
                EXPECT_TRUE(now == save.after) << save.file << ": a whole run made no save";
            }
        });
    EXPECT_TRUE(swept(killed)) << "no run was killed, or a run failed";
}

std::string screens_when_sync_fails(const SaveKillRun& save) {
    TempFolder base;
    const std::string keys_file = base / "keys.txt", screens = base / "screens.txt";
    write_file(keys_file, save.keys(kSyncErrorBoxKeys));
    const std::string folder = base / "station";
    std::filesystem::create_directory(folder);
    const std::string program = install_program(save.program, folder);
    EXPECT_FALSE(program.empty()) << save.program;
    save.lay_out(folder);
    const int status =
        run_with_failing_call("fsync", "EIO", program, {}, folder,
                              {"CONSOLE_KEYS=" + keys_file, "CONSOLE_SCREEN=" + screens,
                               "CONSOLE_CLOCK=12-15-2026 09:05:00"});
    // Status 0 means the run ended normally although its syncs failed; the screens are printed if
    // it did not.
    EXPECT_EQ(status, 0) << read_file(screens);
    return read_file(screens);
}

}  // namespace

void expect_durable_saves(const std::vector<SaveKillRun>& saves, const std::string& sync_place) {
    for (const SaveKillRun& save : saves) {
        SCOPED_TRACE(save.what);
        expect_old_or_new_after_each_kill(save);
        const std::string screens = screens_when_sync_fails(save);
        // Each text only has to appear somewhere in the recorded screens, not once for each save.
        EXPECT_NE(screens.find(sync_place), std::string::npos) << screens;
        EXPECT_NE(screens.find("Device I/O error"), std::string::npos);
    }
}

}  // namespace testing_support
