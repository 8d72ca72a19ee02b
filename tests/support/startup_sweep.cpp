/*
 * Checks that a program's start-up removes only its own stale temporary files. lay_out plants five
 * files of set names and ages in the work folder, and in a data folder mapped as drive F when
 * asked. The program is installed and run with a key script. expect_swept then requires every
 * planted file but the program's own back-dated temporary file to remain. laid_out is the single
 * list that both planting and checking read, so they cannot disagree.
 */
#include "support/startup_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "support/fixtures.h"
#include "support/process.h"

namespace testing_support {

namespace {

namespace fs = std::filesystem;

// For program lookup this gives .~STALE.DAT.lookup.7.1.tmp.
std::string own_stale(const std::string& program) { return ".~STALE.DAT." + program + ".7.1.tmp"; }

struct Laid {
    std::string name;
    int minutes_old;
};

// Only the first entry should go. Each of the others differs from it in one way: its age is 0, it
// names another program, it lacks the .~ prefix, or it carries an extra .keep suffix.
std::vector<Laid> laid_out(const std::string& program) {
    return {
        {own_stale(program), 11},
        {".~YOUNG.DAT." + program + ".7.2.tmp", 0},        // a write that may be going on
        {".~OTHER.DAT.someoneelse.7.3.tmp", 60},           // another program's
        {"STALE.DAT." + program + ".7.1.tmp", 60},         // a user's file
        {".~STALE.DAT." + program + ".7.1.tmp.keep", 60},  //
    };
}

void lay_out(const std::string& folder, const std::string& program) {
    for (const Laid& f : laid_out(program)) {
        const fs::path path = fs::path(folder) / f.name;
        write_file(path.string(), "laid out");
        // Back-dates the file's modification time by minutes_old from now, on the file clock, so
        // the program sees it as that old.
        fs::last_write_time(path,
                            fs::file_time_type::clock::now() - std::chrono::minutes(f.minutes_old));
    }
}

void expect_swept(const std::string& folder, const std::string& program) {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename());
    for (const Laid& f : laid_out(program)) {
        const bool there = std::find(left.begin(), left.end(), f.name) != left.end();
        // Every planted file must be there except the program's own stale one, so a file wrongly
        // left and a file wrongly removed both fail.
        EXPECT_EQ(there, f.name != own_stale(program))
            << program << " in " << folder << ": " << f.name;
    }
}

}  // namespace

void check_start_up_sweep(const std::string& program, const std::string& keys, bool data_folder,
                          const std::function<void(const std::string&)>& write_settings) {
    TempFolder dir;
    const std::string work = dir / "work", data = dir / "data";
    fs::create_directory(work);
    fs::create_directory(data);
    // Settings are optional (an empty function is skipped) and are written before the files are
    // planted and the program is installed.
    if (write_settings) write_settings(work);
    lay_out(work, program);
    if (data_folder) lay_out(data, program);

    const std::string installed = install_program(program, work);
    ASSERT_FALSE(installed.empty()) << program;
    write_file(work + "/sweep-keys.txt", keys);
    // The key and screen file names are relative to the work folder the run starts in. The data
    // folder is mapped as drive F even when nothing is planted there, and exit status 3 is
    // expected.
    EXPECT_EQ(run_process(installed, {}, work,
                          {"CONSOLE_KEYS=sweep-keys.txt", "CONSOLE_SCREEN=sweep-screen.txt",
                           "CONSOLE_CLOCK=12-15-2026 09:05:00", "CONSOLE_DRIVES=F=" + data},
                          60),
              3)
        << program;
    expect_swept(work, program);
    if (data_folder) expect_swept(data, program);
}

}  // namespace testing_support
