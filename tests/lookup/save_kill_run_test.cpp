// The station's saves killed before each of their file writes: the station's settings
// (LOOKUP.DAT) and the store's LookupFile (.LKP) hold the old bytes or the whole new ones,
// whatever call the crash came before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/fixtures_lookup.h"
#include "support/kill_run.h"
#include "support/save_fail_run.h"
#include "support/save_kill_run.h"

namespace lookup_test {
namespace {

using testing_support::write_file;

std::string Settings(const std::string& path, const std::string& name, int mode) {
    testing_support::LookupSettingsImage spec;
    spec.path = path;
    spec.file_name = name;
    spec.mode = mode;
    spec.bytes_49_56 = "KEPT1234";
    spec.bytes_58_60 = "XYZ";
    return testing_support::lookup_settings_bytes(spec);
}

std::string LookupFile(const std::string& password, const std::string& first_line) {
    testing_support::LookupFileImage spec;
    spec.password = password;
    spec.record1_rest = std::string(48, 'R');
    spec.lines[0][0] = first_line;
    spec.lines[2][9] = "Last line.";
    return testing_support::lookup_file_bytes(spec);
}

// The four saves, each a whole run from the start to the end.
std::vector<testing_support::SaveKillRun> Saves() {
    const auto save = [&](const char* what, const std::string& keys, const std::string& settings,
                          const std::string& file, const std::string& before,
                          const std::string& after, std::vector<std::string> refusals = {}) {
        const auto lay_out = [=](const std::string& folder) {
            std::filesystem::create_directory(folder + "/DATA");
            write_file(folder + "/DATA/SHOP.POS", "");
            testing_support::write_stock_table(folder + "/DATA", "SHOP", {});
            write_file(folder + "/LOOKUP.DAT", settings);
            if (file != "LOOKUP.DAT") write_file(folder + "/" + file, before);
        };
        return testing_support::SaveKillRun{
            what,
            "lookup",
            [=](const std::string& box) {
                return "x{ENTER}{UNTIL \"6. Quit program.\" 10}" + keys + box +
                       "{UNTIL \"6. Quit program.\" 10}6{ENTER}{UNTIL \"Goodbye.\" 10}x";
            },
            lay_out,
            file,
            before,
            after,
            refusals};
    };
    const std::string settings = Settings("DATA\\", "SHOP", 1);
    const std::string lkp = LookupFile("OLD1", "Scan the tag.");
    return {
        save("stock-number mode", "4{ENTER}{UNTIL \"When looking\" 10}{DOWN}{ENTER}", settings,
             "LOOKUP.DAT", settings, Settings("DATA\\", "SHOP", 2)),
        // The folder's write probe (a scratch file created, closed and deleted) failing is
        // the folder refused.
        save("register folder", "2{ENTER}{UNTIL \"FILENAME:\" 10}data{ENTER}shop{TAB}",
             Settings("", "", 3), "LOOKUP.DAT", Settings("", "", 3), Settings("DATA\\", "SHOP", 3),
             {"Invalid PATH!!!"}),
        save("password", "3{ENTER}{UNTIL \"PASSWORD:\" 10}new2{TAB}", settings, "DATA/SHOP.LKP",
             lkp, LookupFile("NEW2", "Scan the tag.")),
        save("instructions",
             "5{ENTER}{UNTIL \"Press any key.\" 10}x{UNTIL \"INSTRUCTION SET 1\" 10}Hi {ESC}",
             settings, "DATA/SHOP.LKP", lkp, LookupFile("OLD1", "Hi n the tag.")),
    };
}

TEST(LookupSaveKillRun, EachSaveIsOldOrWholeAfterACrashAndAFailedSyncShowsTheBox) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    testing_support::expect_durable_saves(Saves(), "SYNC #1");
}

// Each file-changing call of each save fails once in turn: the save says so, the file is old
// or new, and the save made again leaves the new bytes.
TEST(LookupSaveFailRun, EachSaveIsOldOrNewAfterAFailedCallAndAFailureIsShown) {
    if (!testing_support::unaimed_fail_runs_possible())
        GTEST_SKIP() << testing_support::kUnaimedFailRunsSkip;
    testing_support::expect_saves_survive_failed_calls(Saves());
}

}  // namespace
}  // namespace lookup_test
