// tools/polesim: what it writes into POLE.DAT, what it logs, and how it ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>

#include "common/pole_file.h"
#include "support/fixtures.h"
#include "support/pole_fixtures.h"

// The environment that each spawned simulator inherits through posix_spawn.
extern char** environ;

namespace {

using testing_support::read_file;
using testing_support::TempFolder;

// One logged item.
struct Item {
    // The folder that the log line names; the tests group items by it.
    std::string folder;
    int counter = 0;
    common::PoleLines lines;
    common::PoleTotals totals;
};

Item parse_item(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) f.push_back(field);
    EXPECT_EQ(f.size(), 8u) << line;
    f.resize(8, "0");
    Item it{f[0], std::stoi(f[1]), {f[2], f[3], std::stoi(f[4]), std::stoi(f[1])}, {}};
    it.totals = testing_support::pole_totals(std::stoi(f[5]), std::stoi(f[6]), std::stoi(f[7]));
    return it;
}

// The simulator as a child process, its standard output and error on pipes.
class Polesim {
public:
    // Puts POLESIM_PROGRAM in front as argv[0] and spawns it with pipes on standard output and
    // error. The parent closes the write ends so that reads reach end of file once the child
    // closes them. A failed pipe throws, and a failed spawn leaves pid_ at -1.
    explicit Polesim(std::vector<std::string> args) {
        args.insert(args.begin(), POLESIM_PROGRAM);
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(out[1]);
        close(err[1]);
        out_ = fdopen(out[0], "r");
        err_fd_ = err[0];
    }
    // Kills and reaps the child only when status() has not already reaped it, so a test that
    // returns early leaves no process behind.
    ~Polesim() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_) fclose(out_);
        close(err_fd_);
    }
    // The next log line ("" at the end).
    std::string line() {
        // A line longer than the buffer comes back in pieces.
        char buf[512];
        if (!fgets(buf, sizeof buf, out_)) return "";
        std::string s = buf;
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    // Blocks until the simulator closes its output. An empty line also counts as the end.
    std::vector<Item> items() {
        std::vector<Item> all;
        for (std::string l = line(); !l.empty(); l = line()) all.push_back(parse_item(l));
        return all;
    }
    // Reads until end of file, so it returns only after the child closes its standard error,
    // normally by exiting.
    std::string errors() {
        std::string all;
        char buf[512];
        for (ssize_t n; (n = read(err_fd_, buf, sizeof buf)) > 0;) all.append(buf, size_t(n));
        return all;
    }
    void signal(int sig) { kill(pid_, sig); }
    // Exit status, or -1 when it did not exit normally.
    int status() {
        int st = 0;
        waited_ = waitpid(pid_, &st, 0) == pid_;
        return waited_ && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    int err_fd_ = -1;
    bool waited_ = false;
};

// Makes a subfolder of the temporary folder. A failed mkdir is recorded, and the path is still
// returned.
std::string dir_of(const TempFolder& t, const std::string& name) {
    std::string path = t / name;
    EXPECT_EQ(mkdir(path.c_str(), 0777), 0) << path;
    return path;
}

// The price on line 2 ("12.34 #7"), in hundredths.
int cents_of(const Item& it) { return int(std::stod(it.lines.PoleLine2) * 100 + 0.5); }

// The bytes POLE.DAT should hold after this item, built by the same encoder the tests trust.
std::string image_of(const Item& it) { return common::EncodePoleFile(it.lines, it.totals); }

// Two folders with five items each give ten lines. With welcome every 3, item 3 opens a new sale,
// so its net is 0. With highlight every 2, items 2 and 4 get codes 1 and 2. The net of item 2 is
// the sum of the prices of items 1 and 2, and the net of item 5 is the sum of items 4 and 5.
TEST(Polesim, RingsEachFolderItsItemsAsTheLogSays) {
    TempFolder t;
    const std::string one = dir_of(t, "register-one"), two = dir_of(t, "REG2");
    Polesim sim({"--items", "5", "--every", "0-0", "--welcome-every", "3", "--highlight-every", "2",
                 one, two});
    std::vector<Item> items = sim.items();
    EXPECT_EQ(sim.status(), 0);
    ASSERT_EQ(items.size(), 10u);

    std::map<std::string, std::vector<Item>> by_folder;
    for (const Item& it : items) by_folder[it.folder].push_back(it);
    ASSERT_EQ(by_folder[one].size(), 5u);
    ASSERT_EQ(by_folder[two].size(), 5u);
    const std::vector<Item>& reg = by_folder[one];
    for (int k = 1; k <= 5; ++k) {
        const Item& it = reg[k - 1];
        const std::string tag = " #" + std::to_string(k);
        EXPECT_EQ(it.counter, k);
        EXPECT_EQ(it.lines.PoleLine1.size(), 20u);
        EXPECT_NE(it.lines.PoleLine1.find(tag), std::string::npos) << k;
        EXPECT_NE(it.lines.PoleLine2.find(tag), std::string::npos) << k;
        EXPECT_EQ(it.lines.HighlightCode, k == 2 ? 1 : k == 4 ? 2 : 0) << k;
        EXPECT_EQ(it.totals.TotalAmount, it.totals.NetAmount + it.totals.TaxAmount) << k;
    }
    // An rfind at position 0 that returns 0 means the line starts with this text.
    EXPECT_EQ(reg[0].lines.PoleLine1.rfind("REGISTER #1", 0), 0u);  // 8 characters, upper case
    EXPECT_EQ(reg[2].lines.PoleLine1.rfind("WELCOME #3", 0), 0u);
    EXPECT_EQ(reg[2].totals.NetAmount, 0);  // a new sale
    // The sale adds up the prices shown on line 2 and starts again after WELCOME.
    EXPECT_EQ(reg[1].totals.NetAmount, cents_of(reg[0]) + cents_of(reg[1]));
    EXPECT_EQ(reg[4].totals.NetAmount, cents_of(reg[3]) + cents_of(reg[4]));
    EXPECT_EQ(read_file(one + "/POLE.DAT"), image_of(reg[4]));
    EXPECT_EQ(read_file(two + "/POLE.DAT"), image_of(by_folder[two][4]));
}

// The file starts with counter 32766, so the first item shows 32767 and the next wraps to -32768.
// Bytes 40 to 54 are overwritten with a marker and extra bytes follow the 80-byte image, so the
// rewrite must happen in place. Those bytes must survive, and the first 80 bytes must equal the
// encoded image with the same marker in it.
TEST(Polesim, CountsOnFromTheFilesCounterInPlaceAndWraps) {
    TempFolder t;
    const std::string reg = dir_of(t, "REG1");
    std::string before =
        testing_support::pole_file_bytes({testing_support::pole_lines("OLD", "ITEM", 32766),
                                          testing_support::pole_totals(1, 2, 3), 80});
    before.replace(40, 15, "register's own!");
    before += "tail bytes";
    testing_support::write_file(reg + "/POLE.DAT", before);

    Polesim sim({"--items", "2", "--every", "0-0", reg});
    std::vector<Item> items = sim.items();
    EXPECT_EQ(sim.status(), 0);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].counter, 32767);
    EXPECT_EQ(items[1].counter, -32768);
    std::string after = read_file(reg + "/POLE.DAT");
    ASSERT_EQ(after.size(), before.size());  // never truncated
    EXPECT_EQ(after.substr(40, 15), "register's own!");
    EXPECT_EQ(after.substr(80), "tail bytes");
    std::string expected = image_of(items[1]);
    expected.replace(40, 15, "register's own!");
    EXPECT_EQ(after.substr(0, 80), expected);
}

// Three lines are read and SIGTERM is sent, then the rest of the log is drained. The last item
// logged must be the one left in POLE.DAT, and the exit must be clean.
TEST(Polesim, ASignalEndsItAfterTheItemBeingWritten) {
    TempFolder t;
    const std::string reg = dir_of(t, "REG1");
    Polesim sim({"--every", "1-5", reg});
    std::string last;
    for (int i = 0; i < 3; ++i) last = sim.line();
    sim.signal(SIGTERM);
    for (std::string more = sim.line(); !more.empty(); more = sim.line()) last = more;
    EXPECT_EQ(sim.status(), 0);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(read_file(reg + "/POLE.DAT"), image_of(parse_item(last)));
}

// Every case must log no item, write something to standard error and end with status 1. Reading
// REG1's POLE.DAT afterwards gives empty text, so no case wrote into it.
TEST(Polesim, BadOptionsAndUnwritableFoldersEndWithStatusOne) {
    TempFolder t;
    const std::string reg = dir_of(t, "REG1");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--items", "x", reg},
        {"--items", "-1", reg},
        {"--every", "5-3", reg},
        {"--every", "5", reg},
        {"--bogus", "1", reg},
        {reg, "--items"},
        {t / "NO-SUCH-FOLDER"},
    };
    for (const auto& args : cases) {
        Polesim sim(args);
        EXPECT_TRUE(sim.items().empty());
        EXPECT_FALSE(sim.errors().empty());
        EXPECT_EQ(sim.status(), 1) << (args.empty() ? "(none)" : args[0] + " ...");
    }
    EXPECT_EQ(read_file(reg + "/POLE.DAT"), "");
}

}  // namespace
