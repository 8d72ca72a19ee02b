// One whole run of the built monitor program on a new back-office PC, driven by a key script:
// the register file name and two register folders typed, two panels assigned, the key help
// page, the monitor screen while two registers ring up items, the end. DOVRANE.DAT and the
// panels' cells are checked. Also the demo's registers, one of them dead, on a loaded machine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "support/fixtures.h"
#include "support/fixtures_monitor.h"
#include "support/pole_fixtures.h"
#include "support/program_run.h"

namespace monitor_test {
namespace {

namespace fs = std::filesystem;
using testing_support::pole_lines;
using testing_support::read_file;

// The snapshots in `snaps`, each the 25 rows after its "--- snap N ---" line.
std::vector<std::string> snaps_of(const std::string& snaps) {
    std::vector<std::string> out;
    for (size_t at = snaps.find("--- snap "); at != std::string::npos;) {
        const size_t begin = snaps.find('\n', at) + 1;
        at = snaps.find("--- snap ", begin);
        out.push_back(snaps.substr(begin, at == std::string::npos ? at : at - begin));
    }
    return out;
}

// The row `row` (1-25) of the snapshot `snap`.
std::string snap_row(const std::string& snap, int row) {
    size_t at = 0;
    for (int r = 1; r < row && at != std::string::npos; ++r) at = snap.find('\n', at) + 1;
    return at == std::string::npos ? std::string() : snap.substr(at, snap.find('\n', at) - at);
}

// The row `row` (1-25) of the last snapshot in `snaps`.
std::string last_snap_row(const std::string& snaps, int row) {
    const std::vector<std::string> all = snaps_of(snaps);
    return all.empty() ? std::string() : snap_row(all.back(), row);
}

// Processes that spin on every processor's time until stopped: a loaded machine.
class BusyLoops {
public:
    explicit BusyLoops(int count) {
        for (int k = 0; k < count; ++k) {
            const pid_t pid = fork();
            if (pid == 0) {
                for (;;) asm volatile("");
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~BusyLoops() { stop(); }
    void stop() {
        for (pid_t pid : pids_) kill(pid, SIGKILL);
        for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
        pids_.clear();
    }

private:
    std::vector<pid_t> pids_;
};

TEST(ScriptedRunTest, TwoRegistersAreSetUpAssignedAndWatched) {
    testing_support::TempFolder folder;
    const std::string built = testing_support::BuiltProgramsFolder() + "/monitor";
    ASSERT_TRUE(fs::exists(built)) << built;
    const std::string program = folder / "monitor";
    fs::copy_file(built, program);
    for (int r = 1; r <= 2; ++r) {
        fs::create_directory(folder / ("REG" + std::to_string(r)));
        testing_support::StoreFileImage store;
        store.register_mark = static_cast<char>('A' + r - 1);
        testing_support::write_store_file(folder / ("REG" + std::to_string(r) + "/SHOP.POS"),
                                          store);
    }
    testing_support::write_pole_file(folder / "REG1/POLE.DAT",
                                     {pole_lines("FIRST ITEM", "1.25", 5), {}});

    const std::string keys = folder / "keys.txt";
    const std::string screen = folder / "screen.txt";
    testing_support::write_file(
        keys,
        "x{ENTER}"  // banner, welcome
        "{UNTIL \"Enter register file name\" 10}shop{DOWN}f:\\reg1{DOWN}f:\\reg2{ESC}"
        "{UNTIL \"Assign PATHs to windows.\" 10}{INS}{DOWN}{TAB}{DOWN}{TAB}{INS}{ESC}"
        "{UNTIL \"On next screen....\" 10}x"                         // key help page
        "{UNTIL \"FIRST ITEM\" 10}{SNAP}"                            // the monitor screen
        "{UNTIL \"SALE ONE\" 10}{UNTIL \"SALE TWO\" 10}{SNAP}{ESC}"  // two registers ring
        "{UNTIL \"Welcome to 'Dovrane'\" 10}{ESC}"
        "{UNTIL \"Press any key to continue\" 10}x");
    const int pid = testing_support::StartProgram(
        program, {"CONSOLE_KEYS=" + keys, "CONSOLE_SCREEN=" + screen,
                  "CONSOLE_CLOCK=12-15-2026 09:05:00", "CONSOLE_DRIVES=C=/;F=" + folder.path()});
    ASSERT_GT(pid, 0);
    // Once the monitor screen is up, both registers ring up an item.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (read_file(screen).find("--- snap ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    testing_support::ring_pole_item(folder / "REG1/POLE.DAT", pole_lines("SALE ONE", "2.50", 6, 1));
    testing_support::ring_pole_item(folder / "REG2/POLE.DAT", pole_lines("SALE TWO", "3.75", 1));
    const int status = testing_support::WaitProgram(pid);
    const std::string snaps = read_file(screen);
    ASSERT_EQ(status, 0) << snaps;

    // Panels 1 and 2 with their letters and histories.
    auto shows = [&](int row, const std::string& text) {
        return last_snap_row(snaps, row).find(text) != std::string::npos;
    };
    auto history = [](const std::string& text, const std::string& stamp) {
        return text + std::string(21 - text.size(), ' ') + stamp;
    };
    EXPECT_TRUE(shows(1, "═[A]╦"));
    EXPECT_TRUE(shows(1, "═[B]╦"));
    // Panel 1's bar stands in the frame line at column 27; panel 2's text starts at 29.
    EXPECT_TRUE(
        shows(2, "║" + history("FIRST ITEM", "09h") + "█ " + history("SALE TWO", "09h") + "█"));
    EXPECT_TRUE(shows(3, "║" + history("1.25", "05m") + "░ " + history("3.75", "05m") + "░"));
    EXPECT_TRUE(shows(4, "║" + history("SALE ONE", "09h") + "░ "));
    EXPECT_TRUE(shows(5, "║" + history("2.50", "05m") + "░ "));
    EXPECT_TRUE(shows(25, "╣12-15-2026╠"));

    std::string settings;
    for (const std::string rec : {"F:\\REG1\\", "F:\\REG2\\"})
        settings += rec + std::string(80 - rec.size(), ' ');
    settings += std::string(13 * 80, ' ');
    settings += "SHOP" + std::string(76, ' ');
    settings += "F:\\REG1\\" + std::string(72, ' ');
    settings += "F:\\REG2\\" + std::string(72, ' ');
    settings += std::string(4 * 80, ' ');
    EXPECT_EQ(read_file(folder / "DOVRANE.DAT"), settings);
}

// The demo that scripts/run monitor starts: make_demo's six registers, set up and assigned,
// each panel with its letter and the welcome lines of its register.
TEST(ScriptedRunTest, TheDemoShowsSixRegisters) {
    testing_support::TempFolder folder;
    const std::string bin = testing_support::BuiltProgramsFolder();
    const int made = system((bin + "/make_demo monitor " + folder.path() + " >/dev/null").c_str());
    ASSERT_EQ(made, 0);
    fs::copy_file(bin + "/monitor", folder / "monitor");
    const std::string keys = folder / "keys.txt";
    const std::string screen = folder / "screen.txt";
    testing_support::write_file(keys,
                                "x{ENTER}{ESC}{ESC}x{UNTIL \"HARDWARE\" 10}{WAIT 0.5}{SNAP}"
                                "{ESC}{ESC}{UNTIL \"Press any key to continue\" 10}x");
    const int status = testing_support::RunProgram(
        folder / "monitor",
        {"CONSOLE_KEYS=" + keys, "CONSOLE_SCREEN=" + screen, "CONSOLE_CLOCK=12-15-2026 09:05:00"});
    const std::string snaps = read_file(screen);
    ASSERT_EQ(status, 0) << snaps;
    for (const char* letters : {"[A]", "[B]", "[C]"})
        EXPECT_NE(last_snap_row(snaps, 1).find(letters), std::string::npos) << letters;
    for (const char* letters : {"[D]", "[E]", "[F]"})
        EXPECT_NE(last_snap_row(snaps, 13).find(letters), std::string::npos) << letters;
    EXPECT_NE(last_snap_row(snaps, 2).find("    WELCOME TO"), std::string::npos);
    EXPECT_NE(last_snap_row(snaps, 3).find("  HILLSIDE HARDWARE"), std::string::npos);
}

// The demo's six registers on the real clock, register 4's store file a FIFO whose open never
// returns (a register PC that stopped answering), the machine loaded with 16 busy loops: the
// five live panels keep their letters, every time the main loop draws the frame.
TEST(ScriptedRunTest, ADeadRegisterLeavesTheOtherLettersOnALoadedMachine) {
    testing_support::TempFolder folder;
    const std::string bin = testing_support::BuiltProgramsFolder();
    const int made = system((bin + "/make_demo monitor " + folder.path() + " >/dev/null").c_str());
    ASSERT_EQ(made, 0);
    fs::copy_file(bin + "/monitor", folder / "monitor");
    const std::string dead = folder / "REG4/HILLSIDE.POS";
    fs::remove(dead);
    ASSERT_EQ(mkfifo(dead.c_str(), 0644), 0);
    BusyLoops load(16);
    // Three passes of the main loop: the frame and its letters drawn afresh each time.
    std::string keys = "x";
    for (int pass = 0; pass < 3; ++pass)
        keys += "{ENTER}{ESC}{ESC}x{UNTIL \"HARDWARE\" 10}{SNAP}{ESC}{UNTIL \"Welcome to\" 10}";
    keys += "{ESC}{UNTIL \"Press any key to continue\" 10}x";
    testing_support::write_file(folder / "keys.txt", keys);
    const std::string screen = folder / "screen.txt";
    const int status = testing_support::RunProgram(
        folder / "monitor", {"CONSOLE_KEYS=" + (folder / "keys.txt"), "CONSOLE_SCREEN=" + screen});
    load.stop();
    const int writer = open(dead.c_str(), O_WRONLY | O_NONBLOCK);  // (nobody reads it now)
    if (writer >= 0) close(writer);
    const std::string snaps = read_file(screen);
    ASSERT_EQ(status, 0) << snaps;
    const std::vector<std::string> shots = snaps_of(snaps);
    ASSERT_EQ(shots.size(), 3u);
    for (const std::string& shot : shots) {
        for (const char* letter : {"[A]", "[B]", "[C]"})
            EXPECT_NE(snap_row(shot, 1).find(letter), std::string::npos) << letter << "\n" << shot;
        for (const char* letter : {"[E]", "[F]"})
            EXPECT_NE(snap_row(shot, 13).find(letter), std::string::npos) << letter << "\n" << shot;
        EXPECT_EQ(snap_row(shot, 13).find("[D]"), std::string::npos) << shot;
    }
}

}  // namespace
}  // namespace monitor_test
