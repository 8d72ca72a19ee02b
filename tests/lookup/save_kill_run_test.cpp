// The station's saves killed before each of their file writes: the station's settings
// (LOOKUP.DAT) and the store's LookupFile (.LKP) hold the old bytes or the whole new ones,
// whatever call the crash came before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fixtures.h"
#include "support/fixtures_lookup.h"
#include "support/kill_run.h"
#include "support/save_kill_run.h"

namespace lookup_test {
namespace {

using testing_support::write_file;

std::string Settings(const std::string& path, const std::string& name, int mode) {
    testing_support::LookupSettingsSpec spec;
    spec.path = path;
    spec.file_name = name;
    spec.mode = mode;
    spec.bytes_49_56 = "KEPT1234";
    spec.bytes_58_60 = "XYZ";
    return testing_support::lookup_settings_bytes(spec);
}

std::string LookupFile(const std::string& password, const std::string& first_line) {
    testing_support::LookupFileSpec spec;
    spec.password = password;
    spec.record1_rest = std::string(48, 'R');
    spec.lines[0][0] = first_line;
    spec.lines[2][9] = "Last line.";
    return testing_support::lookup_file_bytes(spec);
}

struct SaveCase {
    const char* what;
    const char* keys;  // from the setup menu back to it
    std::string settings;
    const char* file;  // the file the save writes
    std::string before, after;
};

TEST(LookupSaveKillRun, EachSaveLeavesTheOldBytesOrTheWholeNewOnes) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const std::string settings = Settings("DATA\\", "SHOP", 1);
    const std::string lkp = LookupFile("OLD1", "Scan the tag.");
    const SaveCase cases[] = {
        {"stock-number mode", "4{ENTER}{UNTIL \"When looking\" 10}{DOWN}{ENTER}", settings,
         "LOOKUP.DAT", settings, Settings("DATA\\", "SHOP", 2)},
        {"register folder", "2{ENTER}{UNTIL \"FILENAME:\" 10}data{ENTER}shop{TAB}",
         Settings("", "", 3), "LOOKUP.DAT", Settings("", "", 3), Settings("DATA\\", "SHOP", 3)},
        {"password", "3{ENTER}{UNTIL \"PASSWORD:\" 10}new2{TAB}", settings, "DATA/SHOP.LKP", lkp,
         LookupFile("NEW2", "Scan the tag.")},
        {"instructions",
         "5{ENTER}{UNTIL \"Press any key.\" 10}x{UNTIL \"INSTRUCTION SET 1\" 10}Hi {ESC}", settings,
         "DATA/SHOP.LKP", lkp, LookupFile("OLD1", "Hi n the tag.")},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lay_out = [&](const std::string& folder) {
            std::filesystem::create_directory(folder + "/DATA");
            write_file(folder + "/DATA/SHOP.POS", "");
            testing_support::write_stock_table(folder + "/DATA", "SHOP", {});
            write_file(folder + "/LOOKUP.DAT", c.settings);
            if (c.file != std::string("LOOKUP.DAT")) write_file(folder + "/" + c.file, c.before);
        };
        testing_support::expect_old_or_new_after_each_kill(
            {"lookup",
             std::string("x{ENTER}{UNTIL \"6. Quit program.\" 10}") + c.keys +
                 "{UNTIL \"6. Quit program.\" 10}6{ENTER}{UNTIL \"Goodbye.\" 10}x",
             lay_out, c.file, c.before, c.after});
    }
}

}  // namespace
}  // namespace lookup_test
