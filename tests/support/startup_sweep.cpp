#include "support/startup_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "support/fixtures.h"
#include "support/process.h"

namespace testing_support {

namespace {

namespace fs = std::filesystem;

std::string own_stale(const std::string& program) { return ".~STALE.DAT." + program + ".7.1.tmp"; }

struct Laid {
    std::string name;
    int minutes_old;
};

std::vector<Laid> laid_out(const std::string& program) {
    return {
        {own_stale(program), 11},
        {".~YOUNG.DAT." + program + ".7.2.tmp", 0},        // a write that may be going on
        {".~OTHER.DAT.someoneelse.7.3.tmp", 60},           // another program's
        {"STALE.DAT." + program + ".7.1.tmp", 60},         // a user's file
        {".~STALE.DAT." + program + ".7.1.tmp.keep", 60},  //
    };
}

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

void lay_out_temporaries(const std::string& folder, const std::string& program) {
    for (const Laid& f : laid_out(program)) {
        const fs::path path = fs::path(folder) / f.name;
        write_file(path.string(), "laid out");
        fs::last_write_time(path,
                            fs::file_time_type::clock::now() - std::chrono::minutes(f.minutes_old));
    }
}

void expect_own_stale_temporary_removed(const std::string& folder, const std::string& program) {
    const std::vector<std::string> left = names_in(folder);
    for (const Laid& f : laid_out(program)) {
        const bool there = std::find(left.begin(), left.end(), f.name) != left.end();
        EXPECT_EQ(there, f.name != own_stale(program)) << folder << ": " << f.name;
    }
}

int start_installed(const std::string& program, const std::string& folder, const std::string& keys,
                    const std::vector<std::string>& env, const std::vector<std::string>& args) {
    const std::string installed = install_program(program, folder);
    if (installed.empty()) return -1;
    write_file((fs::path(folder) / "sweep-keys.txt").string(), keys);
    std::vector<std::string> all{"CONSOLE_KEYS=sweep-keys.txt", "CONSOLE_SCREEN=sweep-screen.txt",
                                 "CONSOLE_CLOCK=12-15-2026 09:05:00"};
    all.insert(all.end(), env.begin(), env.end());
    return run_process(installed, args, folder, all, 60);
}

}  // namespace testing_support
