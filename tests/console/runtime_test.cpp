/*
 * Exercises the console runtime: turning a program body's end into an exit status, exit hooks,
 * arguments and environment text, finding and exec'ing programs beside ours, the headless backend
 * driven by environment variables, and console_main. The RuntimeTest fixture gives each test its
 * own temporary folder, saves and clears the backend's variables and resets all runtime state on
 * both sides of the test, so no test sees another's settings. Tests that go through console_main
 * run it in a forked child via run_child and read what happened back from files written in the
 * test folder.
 */
#include "console/runtime.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "console/files.h"
#include "console/headless/headless.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Harness;

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The executable flag adds the owner's read, write and execute bits, which find_program needs
// before it accepts the file.
void write_text(const fs::path& p, const std::string& text, bool executable = false) {
    std::ofstream(p, std::ios::binary) << text;
    if (executable) fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
}

// A fresh folder per test, and the environment of the headless backend cleared.
class RuntimeTest : public ::testing::Test {
protected:
    // The folder is named after the test and emptied first, so leftovers from an earlier run of
    // the same test cannot affect it.
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("runtime_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Each variable's old value, or its absence, is kept before it is unset, so TearDown can
        // put the environment back exactly.
        for (const char* v : kVariables) {
            const char* old = std::getenv(v);
            saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(v);
        }
        con::reset_all_state();
    }
    void TearDown() override {
        for (const auto& [v, old] : saved_) {
            if (old) setenv(v.c_str(), old->c_str(), 1);
            else unsetenv(v.c_str());
        }
        con::reset_all_state();
        fs::remove_all(dir_);
    }

    static constexpr const char* kVariables[] = {
        "CONSOLE",       "CONSOLE_KEYS",        "CONSOLE_SCREEN", "CONSOLE_IMAGES",
        "CONSOLE_CLOCK", "CONSOLE_KEYS_RESUME", "DISPLAY"};
    fs::path dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(RuntimeTest, RunProgramGivesTheExitStatus) {
    Harness h;
    EXPECT_EQ(con::run_program([] {}), 0);
    con::ProgramExit how;
    // The status given to end_program_now becomes run_program's result and is also stored in the
    // ProgramExit passed in.
    EXPECT_EQ(con::run_program([] { con::end_program_now(5); }, &how), 5);
    EXPECT_EQ(how.status, 5);
    testing::internal::CaptureStderr();
    // An uncaught exception ends the program with 1 and its message goes to standard error.
    EXPECT_EQ(con::run_program([] { throw std::runtime_error("boom"); }), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("boom"), std::string::npos);
}

TEST_F(RuntimeTest, ExitHooksRunOnceLastFirstAndFilesClose) {
    Harness h;
    std::vector<int> order;
    const std::string path = (dir_ / "OUT.TXT").string();
    testing::internal::CaptureStderr();
    // The body registers three hooks, writes a line and throws; the run still ends with 1, the
    // hooks run last registered first, the throwing second hook does not stop the first, and the
    // file is closed with its CR LF line written.
    EXPECT_EQ(con::run_program([&] {
                  con::on_program_exit([&] { order.push_back(1); });
                  con::on_program_exit([&] {
                      order.push_back(2);
                      throw std::runtime_error("a failing hook");
                  });
                  con::on_program_exit([&] { order.push_back(3); });
                  ASSERT_TRUE(con::file_open(3, path, con::OpenMode::Output));
                  con::file_print(3, "kept");
                  throw std::logic_error("unexpected");
              }),
              1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_FALSE(con::file_is_open(3));
    EXPECT_EQ(read_text(path), "kept\r\n");
    // A second call runs no hook again.
    con::run_exit_hooks();
    EXPECT_EQ(order.size(), 3u);
    EXPECT_FALSE(con::handler_armed());
}

TEST_F(RuntimeTest, ArgumentsAndCommandLine) {
    con::set_program_args({"INV", "x y"});
    EXPECT_EQ(con::program_args().size(), 2u);
    // Arguments are joined with single spaces and no quotes are added, even around an argument
    // that holds a space.
    EXPECT_EQ(con::command_line(), "INV x y");
    con::set_program_args({});
    EXPECT_EQ(con::command_line(), "");
    setenv("CONSOLE_CLOCK", "value", 1);
    EXPECT_EQ(con::environ_string("CONSOLE_CLOCK"), "value");
    EXPECT_EQ(con::environ_string("CONSOLE_NOT_SET_ANYWHERE"), "");
}

TEST(AnchoredFolderList, RelativeFoldersCountFromTheStartFolder) {
    // Entries are split on colons; relative ones get the start folder and a slash in front,
    // absolute ones stay, empty ones stay empty and .. is kept as written.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"fonts", "/home/pos/fonts"},
        {"/usr/share/fonts/x:fonts::../more",
         "/usr/share/fonts/x:/home/pos/fonts::/home/pos/../more"},
    };
    for (const auto& [list, want] : cases)
        EXPECT_EQ(con::anchored_folder_list("/home/pos", list), want) << list;
    EXPECT_EQ(con::anchored_folder_list("/", "f"), "/f");
}

TEST_F(RuntimeTest, ProgramsAreFoundBesideOursWhateverTheirCase) {
    write_text(dir_ / "quorral", "#!/bin/sh\n", true);
    write_text(dir_ / "notes", "not a program");
    fs::create_directory(dir_ / "tools");
    con::set_program_path(dir_.string(), "receive");
    const std::string want = (dir_ / "quorral").string();
    // The name matches the file regardless of case and a trailing .EXE is ignored, so all three
    // forms find the lower-case file.
    EXPECT_EQ(con::find_program("QUORRAL"), want);
    EXPECT_EQ(con::find_program("Quorral.EXE"), want);
    EXPECT_EQ(con::find_program("quorral"), want);
    // A file without execute permission and a folder are not programs, and a name holding a path
    // finds nothing.
    EXPECT_EQ(con::find_program("NOTES"), "");
    EXPECT_EQ(con::find_program("TOOLS"), "");
    EXPECT_EQ(con::find_program("MISSING"), "");
    EXPECT_EQ(con::find_program("../quorral"), "");
    EXPECT_EQ(con::find_program(""), "");
}

TEST_F(RuntimeTest, ExecOfAMissingProgramRaises53AndGoesOn) {
    Harness h;
    con::set_program_path(dir_.string(), "receive");
    int flag = 0;
    bool result = true;
    EXPECT_EQ(h.run([&] {
        // With the error handler armed through flag, the failed exec sets flag to 1 and returns
        // false instead of ending the run, which still ends with 0.
        con::arm_silent(&flag);
        result = con::program_exec("QUORRAL");
    }),
              0);
    EXPECT_FALSE(result);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(con::last_error(), con::err::FileNotFound);
}

TEST_F(RuntimeTest, ExecAndRestartLeaveThroughProgramExit) {
    Harness h;
    write_text(dir_ / "QUORRAL", "#!/bin/sh\n", true);
    con::set_program_path(dir_.string(), "receive");
    con::set_program_args({"INV"});
    EXPECT_EQ(h.run([] { con::program_exec("quorral", {"A", "B"}); }), 0);
    // A successful exec ends the run through ProgramExit while the test process goes on:
    // exec_program is the path found on disk in the file's own case, and exec_args are the
    // arguments as given.
    EXPECT_EQ(h.exit_info().exec_program, (dir_ / "QUORRAL").string());
    EXPECT_EQ(h.exit_info().exec_args, (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(h.exit_info().restart);

    EXPECT_EQ(h.run([] { con::program_restart(); }), 0);
    EXPECT_TRUE(h.exit_info().restart);
    // A restart without a list reuses the program's own arguments; given a list, it uses that
    // list.
    EXPECT_EQ(h.exit_info().exec_args, (std::vector<std::string>{"INV"}));
    const std::vector<std::string> other{"X"};
    h.run([&] { con::program_restart(&other); });
    EXPECT_EQ(h.exit_info().exec_args, other);
}

TEST_F(RuntimeTest, HeadlessRunFromTheEnvironmentEndsWith3WhenKeysRunOut) {
    // The first two keys read are a and b; the last wait_key finds the script used up, which ends
    // the run with ScriptUsedUp and a note on standard error.
    write_text(dir_ / "keys.txt", "ab\n{WAIT 20}{SNAP}");
    setenv("CONSOLE_KEYS", (dir_ / "keys.txt").c_str(), 1);
    setenv("CONSOLE_SCREEN", (dir_ / "screen.txt").c_str(), 1);
    // The clock starts ten seconds before midnight; the twenty seconds waited move it past it, so
    // date_text reads 01-01-2027.
    setenv("CONSOLE_CLOCK", "12-31-2026 23:59:50", 1);
    con::screen().reset();
    con::keyboard().reset();
    std::string typed, date;
    testing::internal::CaptureStderr();
    int status = con::headless::run_headless([&] {
        con::print_text("Type two keys");
        typed += con::wait_key();
        typed += con::wait_key();
        con::wait_key(20);
        date = con::date_text();
        con::wait_key();
    });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, con::exit_status::ScriptUsedUp);
    EXPECT_NE(err.find("used up"), std::string::npos);
    EXPECT_EQ(typed, "ab");
    EXPECT_EQ(date, "01-01-2027");
    const std::string screen = read_text(dir_ / "screen.txt");
    // The 28 characters are the 15 of the snap header line and the 13 of the printed text; a
    // second snap shows the text as well.
    EXPECT_EQ(screen.substr(0, 28), "--- snap 1 ---\nType two keys");
    EXPECT_NE(screen.find("--- snap 2 ---\nType two keys"), std::string::npos);
    // The virtual clock and the key feeder do not outlive run_headless.
    EXPECT_FALSE(con::clock().is_virtual());
    EXPECT_FALSE(con::keyboard().has_feeder());
}

TEST_F(RuntimeTest, HeadlessRunRefusesUnusableSettings) {
    testing::internal::CaptureStderr();
    // The clock takes the month first; 31 in that place is refused with a message naming
    // CONSOLE_CLOCK.
    setenv("CONSOLE_CLOCK", "31-12-2026 10:00:00", 1);
    EXPECT_EQ(con::headless::run_headless([] {}), 1);
    unsetenv("CONSOLE_CLOCK");
    // A keys file that does not exist and one with an unknown key name also end the run with 1.
    setenv("CONSOLE_KEYS", (dir_ / "missing.txt").c_str(), 1);
    EXPECT_EQ(con::headless::run_headless([] {}), 1);
    write_text(dir_ / "bad.txt", "{NOKEY}");
    setenv("CONSOLE_KEYS", (dir_ / "bad.txt").c_str(), 1);
    EXPECT_EQ(con::headless::run_headless([] {}), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("CONSOLE_CLOCK"), std::string::npos);
    EXPECT_NE(err.find("unknown key {NOKEY}"), std::string::npos);
}

TEST_F(RuntimeTest, ARestartCarriesTheScriptOnToTheNextRun) {
    // The first run reads a, sleeps 60 seconds and restarts; the second run must go on with b from
    // the same script.
    write_text(dir_ / "keys.txt", "a{SNAP}b");
    setenv("CONSOLE_KEYS", (dir_ / "keys.txt").c_str(), 1);
    setenv("CONSOLE_SCREEN", (dir_ / "screen.txt").c_str(), 1);
    setenv("CONSOLE_CLOCK", "12-15-2026 10:00:00", 1);
    con::keyboard().reset();
    con::ProgramExit how;
    std::string first, second;
    EXPECT_EQ(con::headless::run_headless(
                  [&] {
                      first = con::wait_key();
                      con::sleep_seconds(60);
                      con::program_restart();
                  },
                  &how),
              0);
    EXPECT_TRUE(how.restart);
    // The restart leaves what the next run needs in the environment: the script state in
    // CONSOLE_KEYS_RESUME, and in CONSOLE_CLOCK the clock moved on by the 60 seconds slept; the
    // next run clears the resume variable.
    EXPECT_EQ(con::environ_string("CONSOLE_KEYS_RESUME"), "1 1 0");
    EXPECT_EQ(con::environ_string("CONSOLE_CLOCK"), "12-15-2026 10:01:00");
    EXPECT_EQ(con::headless::run_headless([&] { second = con::wait_key(); }), 0);
    EXPECT_EQ(first + second, "ab");
    EXPECT_EQ(con::environ_string("CONSOLE_KEYS_RESUME"), "");
    EXPECT_EQ(read_text(dir_ / "screen.txt").substr(0, 15), "--- snap 1 ---\n");
}

// console_main in a child process: it changes the working folder and may exec.
int run_child(const std::function<int()>& child) {
    // Standard streams are flushed first so text buffered before the fork is not written a second
    // time by the child.
    std::fflush(nullptr);
    pid_t pid = fork();
    // _exit ends the child without running the test process's exit handlers; a child that does not
    // exit normally gives -1.
    if (pid == 0) _exit(child());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// With argc 2 the program sees INV as its one argument; with argc 1 only the program name.
char* kArgv[] = {const_cast<char*>("prog"), const_cast<char*>("INV"), nullptr};

TEST_F(RuntimeTest, ConsoleMainRunsHeadlessInTheProgramsFolder) {
    write_text(dir_ / "keys.txt", "{ENTER}");
    setenv("CONSOLE_KEYS", (dir_ / "keys.txt").c_str(), 1);
    setenv("CONSOLE_SCREEN", (dir_ / "screen.txt").c_str(), 1);
    const fs::path report = dir_ / "report.txt";
    int status = run_child([&] {
        return con::console_main(2, kArgv, "test", [&] {
            std::ofstream(report) << fs::current_path().string() << "|" << con::command_line();
            con::print_text("Hello from the child");
            con::end_program();  // the prompt takes {ENTER}
        });
    });
    EXPECT_EQ(status, 0);
    // console_main moved into the folder of the running executable, and the command line holds
    // only INV, not the program name.
    EXPECT_EQ(read_text(report), fs::canonical("/proc/self/exe").parent_path().string() + "|INV");
    status = run_child([&] {
        // The script holds one key, so the second wait runs it out and the child ends with
        // ScriptUsedUp after writing a snap.
        return con::console_main(2, kArgv, "test", [] {
            con::wait_key();
            con::wait_key();
        });
    });
    EXPECT_EQ(status, con::exit_status::ScriptUsedUp);
    EXPECT_NE(read_text(dir_ / "screen.txt").find("--- snap 1 ---"), std::string::npos);
}

TEST_F(RuntimeTest, ARelativeImageFolderIsTakenFromTheStartFolder) {
    fs::create_directories(dir_ / "images");
    setenv("CONSOLE", "headless", 1);
    setenv("CONSOLE_SCREEN", (dir_ / "screen.txt").c_str(), 1);
    setenv("CONSOLE_IMAGES", "images", 1);
    const int status = run_child([&] {
        // The child starts in the test folder, so the relative image folder resolves against it
        // although console_main moves into the executable's folder.
        fs::current_path(dir_);
        return con::console_main(2, kArgv, "test", [] {
            con::screen_mode(con::new_image(800, 600));
            con::wait_key();
        });
    });
    EXPECT_EQ(status, con::exit_status::ScriptUsedUp);
    // A pixel screen appears in the text snap as its size only, and its image goes to the image
    // folder as a binary PPM with an 800 by 600 header.
    EXPECT_EQ(read_text(dir_ / "screen.txt"), "--- snap 1 ---\n(pixel screen 800 x 600)\n");
    EXPECT_EQ(read_text(dir_ / "images" / "snap-1.ppm").substr(0, 15), "P6\n800 600\n255\n");
}

TEST_F(RuntimeTest, ConsoleMainWithoutADisplayEndsWith1) {
    int status = run_child([] {
        int fd = open("/dev/null", O_WRONLY);
        dup2(fd, 2);
        auto window = [](const std::string&, const con::ProgramBody&) { return 0; };
        return con::console_main(
            1, kArgv, "test", [] {}, window);
    });
    EXPECT_EQ(status, con::exit_status::Failure);
}

TEST_F(RuntimeTest, ConsoleMainGivesTheWindowABodyThatNeverThrows) {
    setenv("DISPLAY", ":99", 1);
    int status = run_child([] {
        auto window = [](const std::string& title, const con::ProgramBody& body) {
            if (title != "shown") return 9;
            body();
            return 0;
        };
        return con::console_main(
            1, kArgv, "shown", [] { con::end_program_now(6); }, window);
    });
    // The window gets the title and runs the body itself; end_program_now(6) in the body decides
    // the status although the window returns 0 afterwards.
    EXPECT_EQ(status, 6);
}

// The window registered by the program's link opens when there is a display (this one
// ends with 7 without running the body); asked for, the headless backend runs instead.
TEST_F(RuntimeTest, ConsoleMainUsesTheLinkedWindowUnlessHeadlessIsAskedFor) {
    // The linked runner returns 7 without calling the body, so 7 shows the window was chosen and
    // 5, from end_program_now, shows the headless backend ran the body.
    setenv("DISPLAY", ":99", 1);
    for (const bool headless : {false, true}) {
        if (headless) setenv("CONSOLE", "headless", 1);
        int status = run_child([] {
            con::set_window_runner([](const std::string& title, const con::ProgramBody&) {
                return title == "linked" ? 7 : 9;
            });
            return con::console_main(1, kArgv, "linked", [] { con::end_program_now(5); });
        });
        EXPECT_EQ(status, headless ? 5 : 7);
    }
}

TEST_F(RuntimeTest, ConsoleMainExecsTheNextProgram) {
    const fs::path out = dir_ / "args.txt";
    // The script writes its arguments to args.txt and exits with 4; after the exec the child's
    // status is the script's own.
    write_text(dir_ / "NEXT", "#!/bin/sh\necho \"$@\" > '" + out.string() + "'\nexit 4\n", true);
    setenv("CONSOLE", "headless", 1);
    int status = run_child([&] {
        return con::console_main(1, kArgv, "test", [&] {
            con::set_program_path(dir_.string(), "prog");
            con::program_exec("next", {"one", "two"});
        });
    });
    EXPECT_EQ(status, 4);
    EXPECT_EQ(read_text(out), "one two\n");
}

// Whether the "Name:" line of a /proc status copy holds `signal` in its mask.
bool mask_has(const std::string& status, const std::string& name, int signal) {
    // The value after the colon is read as hexadecimal and bit signal-1 is tested; for SIGTERM,
    // 15, that is bit 14, 0x4000.
    const size_t at = status.find(name + ":");
    if (at == std::string::npos) return false;
    const unsigned long long mask = std::stoull(status.substr(at + name.size() + 1), nullptr, 16);
    return (mask >> (signal - 1)) & 1;
}

// A stop signal that comes as the program restarts is not lost with the old process: the
// restarted program starts with it blocked and pending.
TEST_F(RuntimeTest, AStopSignalThatComesAtARestartIsPendingInTheRestartedProgram) {
    const fs::path out = dir_ / "status.txt";
    write_text(dir_ / "prog",
               "#!/bin/sh\nwhile read -r line; do echo \"$line\"; done < /proc/$$/status > '" +
                   out.string() + "'\n",
               true);
    setenv("CONSOLE", "headless", 1);
    const int status = run_child([&] {
        return con::console_main(1, kArgv, "test", [&] {
            con::set_program_path(dir_.string(), "prog");
            kill(getpid(), SIGTERM);  // taken by the program's watcher, or still on its way
            con::program_restart();
        });
    });
    EXPECT_EQ(status, 0);
    const std::string seen = read_text(out);
    // SIGTERM must be blocked and pending, either for the whole process or for its thread.
    EXPECT_TRUE(mask_has(seen, "SigBlk", SIGTERM)) << seen;
    EXPECT_TRUE(mask_has(seen, "ShdPnd", SIGTERM) || mask_has(seen, "SigPnd", SIGTERM)) << seen;
}

// A program that starts with a stop signal pending (one of ours restarted it) takes it as
// a stop: a normal end at its first key wait.
TEST_F(RuntimeTest, AProgramThatStartsWithAStopSignalPendingEndsAtItsFirstKeyWait) {
    write_text(dir_ / "keys.txt", "{WAIT 30}{ENTER}");
    setenv("CONSOLE_KEYS", (dir_ / "keys.txt").c_str(), 1);
    // SIGTERM is blocked and raised before console_main runs, so it is already pending when the
    // program starts.
    const int status = run_child([&] {
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, SIGTERM);
        sigprocmask(SIG_BLOCK, &stops, nullptr);
        kill(getpid(), SIGTERM);
        return con::console_main(1, kArgv, "test", [&] {
            con::wait_key();
            con::end_program_now(7);  // the key came: the stop was lost
        });
    });
    // Status 0 means the run ended at the first key wait; reaching end_program_now(7) would give
    // 7.
    EXPECT_EQ(status, 0);
}

}  // namespace
