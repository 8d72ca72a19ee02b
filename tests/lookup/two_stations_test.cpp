// Two stations, each a running lookup program, save the password and all the instructions
// into one store's .LKP over and over. The file ends with one station's whole password and
// one station's whole set of lines, nothing else in it touched, and no lock left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fixtures.h"
#include "support/fixtures_lookup.h"
#include "support/other_station.h"
#include "support/program_run.h"

namespace lookup_test {
namespace {

namespace fs = std::filesystem;
using testing_support::BuiltProgramsFolder;
using testing_support::read_file;
using testing_support::StartProgram;
using testing_support::WaitProgram;
using testing_support::write_file;

constexpr int kRounds = 15;

std::string line_of(char station, int set, int line) {
    return std::string("STATION ") + station + " SET " + std::to_string(set) + " LINE " +
           std::to_string(line);
}

// Sets the password to eight letters of the station, then writes every line anew.
std::string station_keys(char station) {
    std::string keys = "x{ENTER}";
    for (int round = 0; round < kRounds; ++round) {
        keys += "3{ENTER}" + std::string(8, station) + "{TAB}";
        keys += "5{ENTER}x";
        for (int set = 1; set <= 3; ++set) {
            for (int line = 1; line <= 10; ++line)
                keys += "{F5}" + line_of(station, set, line) + "{DOWN}";
            keys += "{PGDN}";
        }
        keys += "{ESC}";
    }
    return keys + "6{ENTER}x";
}

TEST(TwoStationsTest, SavesIntoOneLookupFileStayWhole) {
    testing_support::TempFolder folder;
    const std::string data = folder / "DATA";
    fs::create_directory(data);
    testing_support::LookupFileImage spec;
    spec.record1_rest = std::string(80, '\x7f');  // bytes no station writes
    write_file(data + "/SHOP.LKP", testing_support::lookup_file_bytes(spec));

    const std::string built = BuiltProgramsFolder() + "/lookup";
    ASSERT_TRUE(fs::exists(built)) << built;
    int pids[2];
    for (int i = 0; i < 2; ++i) {
        const char station = static_cast<char>('A' + i);
        const std::string home = folder / std::string(1, station);
        fs::create_directory(home);
        fs::copy_file(built, home + "/lookup");
        write_file(home + "/LOOKUP.DAT",
                   testing_support::lookup_settings_bytes({data + "/", "SHOP", 1}));
        write_file(home + "/keys.txt", station_keys(station));
        pids[i] = StartProgram(home + "/lookup", {"CONSOLE_KEYS=" + home + "/keys.txt",
                                                  "CONSOLE_SCREEN=" + home + "/screen.txt"});
    }
    for (int i = 0; i < 2; ++i) EXPECT_EQ(WaitProgram(pids[i]), 0) << "station " << i;

    const std::string bytes = read_file(data + "/SHOP.LKP");
    ASSERT_EQ(bytes.size(), 31u * 80u);
    std::string record1 = std::string(80, '\x7f');
    const std::string password = bytes.substr(48, 8);
    ASSERT_TRUE(password == "AAAAAAAA" || password == "BBBBBBBB") << password;
    record1.replace(48, 8, password);
    EXPECT_EQ(bytes.substr(0, 80), record1);

    const char lines_of = bytes[80 + 8];  // "STATION x" of the first line
    ASSERT_TRUE(lines_of == 'A' || lines_of == 'B');
    std::string want;
    for (int set = 1; set <= 3; ++set)
        for (int line = 1; line <= 10; ++line) {
            std::string record = line_of(lines_of, set, line);
            record.resize(80, ' ');
            want += record;
        }
    EXPECT_EQ(bytes.substr(80), want);

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data))
        if (!testing_support::is_lock_anchor(e.path().filename()))
            names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"SHOP.LKP"});  // no lock file left
}

}  // namespace
}  // namespace lookup_test
