#include "support/fuzz_console.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "common/profile.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "console/console.h"
#include "console/headless/headless.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

std::string& folder() {
    static std::string path;
    return path;
}

void remove_folder() {
    std::error_code ec;
    if (!folder().empty()) fs::remove_all(folder(), ec);
}

// libFuzzer's options that name a file or folder.
constexpr const char* kPathOptions[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                        "-features_dir=", "-merge_control_file="};

std::string absolute_argument(const std::string& arg) {
    if (arg.empty()) return arg;
    if (arg[0] != '-') return fs::absolute(arg).string();
    for (const std::string_view option : kPathOptions)
        if (arg.compare(0, option.size(), option) == 0 && arg.size() > option.size())
            return std::string(option) + fs::absolute(arg.substr(option.size())).string();
    return arg;
}

void make_arguments_absolute(int* argc, char*** argv) {
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    for (int i = 0; i < *argc; ++i)
        args.push_back(i == 0 ? (*argv)[i] : absolute_argument((*argv)[i]));
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    *argv = pointers.data();
}

// Makes the working folder: under TMPDIR when it is set, else in the memory file system
// when the machine has one (the saves' syncs then cost nothing), else in the temporary
// folder. "" when none can be made.
std::string make_working_folder() {
    std::vector<fs::path> bases;
    if (!std::getenv("TMPDIR")) bases.push_back("/dev/shm");
    bases.push_back(fs::temp_directory_path());
    for (const fs::path& base : bases) {
        std::string pattern = (base / "fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data())) return pattern;
    }
    return {};
}

}  // namespace

void start_console(int* argc, char*** argv) {
    make_arguments_absolute(argc, argv);
    const std::string pattern = make_working_folder();
    if (pattern.empty()) {
        std::perror("fuzz: no temporary folder");
        std::exit(1);
    }
    folder() = pattern + "/";
    fs::current_path(pattern);
    con::set_program_path(pattern, "fuzz");
    // Drive C is the working folder, and no other drive or share is mapped: no input can
    // lead a target into another folder of this machine through a DOS name.
    setenv("CONSOLE_DRIVES", ("C=" + pattern).c_str(), 1);
    unsetenv("CONSOLE_SHARES");
    con::reload_drive_table();
    std::atexit(remove_folder);
}

void reset_console() {
    con::screen().reset();
    con::keyboard().reset();
    con::files_reset();
    con::errors_reset();
    con::clear_exit_hooks();
    con::sound_log_clear();
    con::set_sound_player(nullptr);
    con::set_clock(con::VirtualClock::from_text("12-15-2026 10:00:00"));
    common::shared() = {};
    common::stock() = {};
    common::stock_options() = {};
    common::profile() = {};
}

int run(const std::string& keys, const std::function<void()>& body) {
    std::vector<con::headless::ScriptStep> steps;
    if (!con::headless::parse_script(keys, steps, nullptr)) std::abort();  // a target's own fault
    con::headless::ScriptDriver driver(std::move(steps));
    driver.install();
    const int status = con::run_program(body);
    driver.uninstall();
    return status;
}

const std::string& work_folder() { return folder(); }

void put_file(const std::string& name, std::string_view bytes) {
    std::ofstream out(folder() + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void remove_file(const std::string& name) {
    std::error_code ec;
    fs::remove(folder() + name, ec);
}

}  // namespace fuzz
