// The data-file opener and closer: names, modes and the update lock between stations.
#include "common/datafile.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/shared.h"
#include "console/console.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/other_station.h"

namespace {

namespace fs = std::filesystem;
using testing_support::file_present;
using testing_support::read_file;
using testing_support::write_file;

// Slack added to each timing bound below beyond the exact expected wait: 1/18.2 s, about 0.055 s.
constexpr double kTick = 1 / 18.2;
// The lock content as six visible characters plus CR LF, eight bytes in all; the tests check it
// against common::kLockContent and against every lock file this process writes.
const std::string kStop = "\"STOP\"\r\n";

// The names in `folder`, but for the anchor files that the update lock leaves in place
// beside its lock files (made once, never deleted).
std::set<std::string> names_in(const std::string& folder) {
    return testing_support::names_but_anchors(folder);
}

// A lock file written by another station (a temporary file renamed into place, a few
// seconds younger than anything this process writes).
void write_foreign_lock(const std::string& path, const std::string& content = kStop) {
    // Renaming a finished temporary file makes the lock appear in one step with its full content,
    // never as an empty or half-written file.
    write_file(path + ".tmp", content);
    // With the time set 30 s ahead, the foreign lock's modification time differs from any lock
    // this process writes during a test, so a closer that compares identities can tell the two
    // apart.
    fs::last_write_time(path + ".tmp", fs::file_time_type::clock::now() + std::chrono::seconds(30));
    fs::rename(path + ".tmp", path);
}

// Every test in the fixture works on store MYSTORE in a fresh temporary data folder; the working
// directory is saved because some tests change into the folder.
class DataFileTest : public ::testing::Test {
protected:
    DataFileTest() {
        common::shared().DataFileName = "MYSTORE";
        common::shared().DataPath = dir.data_path();
        old_cwd = fs::current_path();
    }
    // The body runs before the members are destroyed, so the working directory leaves the
    // temporary folder before dir removes it.
    ~DataFileTest() override { fs::current_path(old_cwd); }

    // By the LockName rule, MYSTORE gives _YSTORE: the first character is replaced by an
    // underscore.
    std::string lock() const { return dir / "_YSTORE.RCV"; }
    std::string data() const { return dir / "MYSTORE.RCV"; }
    // Opening times are read before and after each call, so an unchanged value means the opener
    // never slept.
    double now() const { return con::timer(); }
    // Records the errors raised while it is armed.
    void record_errors() {
        // Each error code raised while armed is appended to errors, in order, for later
        // comparison.
        con::arm_handler([this](int code) { errors.push_back(code); });
    }

    // Declared first, the harness is built before dir and torn down after it.
    testing_support::Harness h;
    testing_support::TempFolder dir;
    fs::path old_cwd;
    std::vector<int> errors;
};

// ---- names ------------------------------------------------------------------------------

TEST(LockName, TakesCharactersTwoToEightOfTheNameAfterTheFirstBackslash) {
    // Traced: ABCDEFGHIJ keeps characters 2 to 8, BCDEFGH; A\BCDEFGHIJK\L takes BCDEFGHIJK\L after
    // the first backslash, then CDEFGHI; a name with nothing after the backslash, or an empty one,
    // gives just the underscore.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"MYSTORE", "_YSTORE"}, {"ABCDEFGHIJ", "_BCDEFGH"},       {"X", "_"},
        {"XY", "_Y"},           {"MYSTORE\\MYSTORE", "_YSTORE"},  {"MYSTORE\\", "_"},
        {"A\\B", "_"},          {"A\\BCDEFGHIJK\\L", "_CDEFGHI"}, {"", "_"},
    };
    // Streaming the base names the failing case in the test output.
    for (const auto& [base, name] : cases) EXPECT_EQ(common::LockName(base), name) << base;
}

TEST(LockName, DataAndLockFilesLieInTheDataFolder) {
    // Outside the fixture, this test sets the shared names itself on a fresh state.
    testing_support::FreshState fresh;
    common::shared().DataPath = "F:\\POS\\";
    common::shared().DataFileName = "MYSTORE";
    EXPECT_EQ(common::DataFilePath(".KIT", "MYSTORE"), "F:\\POS\\MYSTORE.KIT");
    EXPECT_EQ(common::LockFilePath(".KIT", "MYSTORE"), "F:\\POS\\_YSTORE.KIT");
    // The data path keeps the subfolder of the base, but the lock name comes only from the part
    // after the first backslash, so the lock lies directly in the data folder.
    EXPECT_EQ(common::DataFilePath(".GFT", "MYSTORE\\MYSTORE"), "F:\\POS\\MYSTORE\\MYSTORE.GFT");
    EXPECT_EQ(common::LockFilePath(".GFT", "MYSTORE\\MYSTORE"), "F:\\POS\\_YSTORE.GFT");
    // An empty base stands for the store name.
    EXPECT_EQ(common::DataFilePath(".RCV", ""), "F:\\POS\\MYSTORE.RCV");
    EXPECT_EQ(common::LockFilePath(".RCV", ""), "F:\\POS\\_YSTORE.RCV");
    // With no store name the empty base yields an empty name, yet the lock name still gains its
    // underscore.
    common::shared().DataFileName.clear();
    EXPECT_EQ(common::DataFilePath(".RCV", ""), "F:\\POS\\.RCV");
    EXPECT_EQ(common::LockFilePath(".RCV", ""), "F:\\POS\\_.RCV");
}

// ---- modes ------------------------------------------------------------------------------

enum class Opened { ReadWrite, ReadOnly, Output, Input };

// One row of the mode table: the mode passed to OpenDataFile, whether a data folder is set, and
// how the opened file must behave.
struct ModeCase {
    int mode;
    bool folder;  // DataPath set
    Opened opened;
};

class ModeTest : public DataFileTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTest, OpensAsTheModeTableSays) {
    const ModeCase c = GetParam();
    // Without a data folder the paths are relative, so the working directory moves into the
    // temporary folder to find the data file.
    if (!c.folder) {
        common::shared().DataPath.clear();
        fs::current_path(dir.path());
    }
    // Twelve characters fill one 12-byte record exactly, so record 1 and a line input both read
    // ABCDEFGHIJKL.
    write_file(data(), "ABCDEFGHIJKL\r\n");
    record_errors();
    ASSERT_TRUE(common::OpenDataFile(1, 12, c.mode, ".RCV", ""));
    // A negative mode raises error 5 under the caller's handler, yet the open still succeeds.
    EXPECT_EQ(errors, c.mode < 0 ? std::vector<int>{5} : std::vector<int>{});
    // Mode 4 leaves no handler armed; the other modes leave the caller's.
    EXPECT_EQ(con::handler_armed(), c.mode != 4);
    // The handler is armed again because mode 4 leaves none, and the list is cleared so the checks
    // below see only errors from the file access.
    record_errors();
    errors.clear();

    std::string text;
    switch (c.opened) {
        case Opened::ReadWrite:
        case Opened::ReadOnly:
            ASSERT_TRUE(con::get_record(1, 1));
            EXPECT_EQ(con::record_buffer(1), "ABCDEFGHIJKL");
            // Writing record 2 succeeds only on a read-write open; on a read-only one it fails and
            // raises an error, which the next check sees.
            EXPECT_EQ(con::put_record(1, 2), c.opened == Opened::ReadWrite);
            EXPECT_EQ(errors.empty(), c.opened == Opened::ReadWrite);
            break;
        case Opened::Output: EXPECT_TRUE(con::file_print(1, "NEW")); break;
        case Opened::Input:
            EXPECT_TRUE(con::input_item(1, text));
            EXPECT_EQ(text, "ABCDEFGHIJKL");
            break;
    }
    common::CloseDataFile(1, ".RCV", "");
    if (c.opened == Opened::Output) {
        // The output mode starts the file empty: only the printed line remains.
        EXPECT_EQ(read_file(data()), "NEW\r\n");
    }
    // Only mode 4 with a data folder takes the lock, and the closer deletes it again.
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"MYSTORE.RCV"});
}

// Traced from the rows: with a data folder, modes 1, 0, 5 and -1 open read-only; without one, 1,
// 99 and -1 open read-write; 2 is output, 3 input and 4 read-write either way.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeTest,
    ::testing::Values(ModeCase{1, true, Opened::ReadOnly}, ModeCase{1, false, Opened::ReadWrite},
                      ModeCase{0, true, Opened::ReadOnly}, ModeCase{5, true, Opened::ReadOnly},
                      ModeCase{99, false, Opened::ReadWrite}, ModeCase{-1, true, Opened::ReadOnly},
                      ModeCase{-1, false, Opened::ReadWrite}, ModeCase{2, true, Opened::Output},
                      ModeCase{2, false, Opened::Output}, ModeCase{3, true, Opened::Input},
                      ModeCase{3, false, Opened::Input}, ModeCase{4, true, Opened::ReadWrite},
                      ModeCase{4, false, Opened::ReadWrite}));

TEST_F(DataFileTest, ModeThreeOfAMissingFileFailsUnderTheCallersHandler) {
    record_errors();
    // No .IDX file exists in the fresh folder, so the input open fails and reports the error to
    // the handler armed just before.
    EXPECT_FALSE(common::OpenDataFile(1, 0, 3, ".IDX", ""));
    EXPECT_EQ(errors, std::vector<int>{con::err::FileNotFound});
}

TEST_F(DataFileTest, ARegisterFileThatIsOnlyReadIsNotCreated) {
    // NoCreate with read mode 1: reading record 3 of the missing file gives 80 zero bytes, and
    // closing leaves no file behind.
    ASSERT_TRUE(common::OpenDataFile(4, 80, 1, ".POS", "", con::Create::NoCreate));
    ASSERT_TRUE(con::get_record(4, 3));
    EXPECT_EQ(con::record_buffer(4), std::string(80, '\0'));
    con::file_close(4);
    EXPECT_FALSE(file_present(dir / "MYSTORE.POS"));
}

// ---- the update lock ----------------------------------------------------------------------

TEST_F(DataFileTest, AFreeLockIsTakenAtOnceWithTheStopLineAndReleasedByTheCloser) {
    const double start = now();
    ASSERT_TRUE(common::OpenDataFile(1, 12, 4, ".RCV", ""));
    // An unchanged timer shows the free lock was taken without a single sleep.
    EXPECT_EQ(now(), start);
    EXPECT_EQ(read_file(lock()), kStop);
    EXPECT_EQ(std::string(common::kLockContent), kStop);
    EXPECT_EQ(kStop.size(), 8u);
    // The lock file was missing at the first read.
    EXPECT_EQ(common::shared().ErrorFlag, 1);
    EXPECT_TRUE(con::file_is_open(1));

    record_errors();
    common::CloseDataFile(1, ".RCV", "");
    EXPECT_FALSE(file_present(lock()));
    EXPECT_FALSE(con::file_is_open(1));
    // The closer disarms the handler that record_errors armed just before it.
    EXPECT_FALSE(con::handler_armed());
}

TEST_F(DataFileTest, AHeldLockNamesItsIdentityAndAnAdoptedLockIsReleasedAsOurs) {
    // Before any open, no lock is held for this extension and base.
    EXPECT_FALSE(common::HeldDataLockIdentity(".RCV", ""));
    ASSERT_TRUE(common::OpenDataFile(1, 12, 4, ".RCV", ""));
    // The held identity must match the lock file on disk.
    const std::optional<con::FileIdentity> held = common::HeldDataLockIdentity(".RCV", "");
    ASSERT_TRUE(held);
    EXPECT_EQ(held, con::file_identity(lock()));
    // The station ends without releasing it; the next start finds the same lock file.
    con::file_close(1);
    // Releasing all locks deletes the file and empties the held list; writing kStop again then
    // gives a lock file on disk that this process does not hold.
    common::ReleaseAllDataLocks();
    write_file(lock(), kStop);
    const std::optional<con::FileIdentity> left = con::file_identity(lock());
    ASSERT_TRUE(left);
    EXPECT_EQ(common::HeldDataLockCount(), 0);

    // An identity differing only in its inode is refused and nothing is held.
    con::FileIdentity other = *left;
    other.inode += 1;
    EXPECT_FALSE(common::AdoptDataLock(".RCV", "", other));
    EXPECT_EQ(common::HeldDataLockCount(), 0);
    // With the matching identity the lock becomes held, and the closer deletes it although file 1
    // is already closed.
    ASSERT_TRUE(common::AdoptDataLock(".RCV", "", *left));
    EXPECT_EQ(common::HeldDataLockIdentity(".RCV", ""), left);
    EXPECT_FALSE(con::handler_armed());
    common::CloseDataFile(1, ".RCV", "");
    EXPECT_FALSE(file_present(lock()));
    EXPECT_EQ(common::HeldDataLockCount(), 0);
}

TEST_F(DataFileTest, AMissingLockFileCannotBeAdopted) {
    // An identity for a path with no file is refused, and no lock file is created.
    EXPECT_FALSE(common::AdoptDataLock(".RCV", "", con::FileIdentity{1, 2, 8, 3}));
    EXPECT_EQ(common::HeldDataLockCount(), 0);
    EXPECT_FALSE(file_present(lock()));
}

TEST_F(DataFileTest, WithoutADataFolderNoLockFileIsWrittenOrDeleted) {
    common::shared().DataPath.clear();
    fs::current_path(dir.path());
    write_file(lock(), kStop);  // left by someone else: neither waited for nor deleted
    const double start = now();
    ASSERT_TRUE(common::OpenDataFile(1, 12, 4, ".RCV", ""));
    EXPECT_EQ(now(), start);
    common::CloseDataFile(1, ".RCV", "");
    // The foreign lock file stays beside the data file.
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"MYSTORE.RCV", "_YSTORE.RCV"}));
    EXPECT_EQ(common::HeldDataLockCount(), 0);
}

// A foreign lock's content and whether the opener must treat it as held.
struct LockContentCase {
    std::string content;
    bool held;
};

class LockContentTest : public DataFileTest,
                        public ::testing::WithParamInterface<LockContentCase> {};

TEST_P(LockContentTest, AStopLockIsWaitedForFiveSecondsThenTakenOver) {
    write_foreign_lock(lock(), GetParam().content);
    const double start = now();
    ASSERT_TRUE(common::OpenDataFile(1, 12, 4, ".RCV", ""));
    // A held lock costs five seconds, at most one poll and one slack more; a free one costs no
    // more than a poll plus slack.
    const double waited = now() - start;
    if (GetParam().held) {
        EXPECT_GE(waited, 5.0);
        EXPECT_LE(waited, 5.0 + kTick + common::kLockPollSeconds);
    } else {
        EXPECT_LE(waited, common::kLockPollSeconds + kTick);
    }
    EXPECT_EQ(read_file(lock()), kStop);
    // The lock written in its place is this station's: the closer releases it.
    common::CloseDataFile(1, ".RCV", "");
    EXPECT_FALSE(file_present(lock()));
}

// Traced from the rows: STOP with or without quotes, with surrounding spaces or without CR LF
// counts as held; lower case, another word or an empty file does not.
INSTANTIATE_TEST_SUITE_P(
    Contents, LockContentTest,
    ::testing::Values(LockContentCase{"\"STOP\"\r\n", true}, LockContentCase{"STOP\r\n", true},
                      LockContentCase{"  STOP  \r\n", true}, LockContentCase{"  \"STOP\"", true},
                      LockContentCase{"stop\r\n", false}, LockContentCase{"GO\r\n", false},
                      LockContentCase{"", false}));

// A clock on which the other station deletes its lock file `after` seconds into the wait.
class ReleasingClock : public con::VirtualClock {
public:
    // release_at_ is compared with seconds since midnight, so 36000 + after lies `after` seconds
    // past the clock's start value.
    ReleasingClock(std::string lock, double after)
        : con::VirtualClock(20000, 36000), lock_(std::move(lock)), release_at_(36000 + after) {}
    // Each sleep of the opener advances virtual time; once it reaches release_at_, the lock file
    // is removed, so the next poll finds it free.
    void sleep(double seconds) override {
        advance(seconds);
        if (seconds_since_midnight() >= release_at_) fs::remove(lock_);
    }

private:
    std::string lock_;
    double release_at_;
};

TEST_F(DataFileTest, ALockReleasedDuringTheWaitIsTakenAtOnce) {
    write_foreign_lock(lock());
    con::set_clock(std::make_unique<ReleasingClock>(lock(), 1.0));
    const double start = now();
    ASSERT_TRUE(common::OpenDataFile(1, 12, 4, ".RCV", ""));
    const double waited = now() - start;
    // The wait ends at the first poll after the release, between one second less slack and one
    // second plus a poll plus slack.
    EXPECT_GE(waited, 1.0 - kTick);
    EXPECT_LE(waited, 1.0 + common::kLockPollSeconds + kTick);
    EXPECT_EQ(read_file(lock()), kStop);
    // The lock written after the wait is this station's, so one lock is held.
    EXPECT_EQ(common::HeldDataLockCount(), 1);
    common::CloseDataFile(1, ".RCV", "");
    EXPECT_FALSE(file_present(lock()));
}

TEST(LockWaitAtMidnight, EndsWhenTheClockPassesMidnight) {
    // The virtual clock starts two seconds before midnight.
    testing_support::Harness h("12-15-2026 23:59:58");
    testing_support::TempFolder dir;
    common::shared().DataPath = dir.data_path();
    common::shared().DataFileName = "MYSTORE";
    write_foreign_lock(dir / "_YSTORE.RCV");
    // The foreign lock holds STOP, so only passing midnight can end the wait before five seconds.
    ASSERT_TRUE(common::OpenDataFile(1, 12, 4, ".RCV", ""));
    // Two seconds of waiting, and the first test after midnight ended it.
    EXPECT_LT(h.clock().seconds_since_midnight(), common::kLockPollSeconds + kTick);
    common::CloseDataFile(1, ".RCV", "");
}

TEST_F(DataFileTest, ALockTakenOverByAnotherStationIsNotDeletedByTheCloser) {
    ASSERT_TRUE(common::OpenDataFile(1, 12, 4, ".RCV", ""));
    // Overwritten in place by a foreign lock with a different time stamp, the file no longer
    // matches the held identity.
    write_foreign_lock(lock());  // the other station waited 5 seconds and wrote its own
    common::CloseDataFile(1, ".RCV", "");
    EXPECT_EQ(read_file(lock()), kStop);
    // Even without deleting the file, the closer drops the lock from the held list.
    EXPECT_EQ(common::HeldDataLockCount(), 0);
}

// Another station's lock in the place of ours that matches it in all but one of inode,
// size and modification time (a coarse time stamp; an inode number used again).
struct LookAlikeLock {
    // Names the case in the test output.
    const char* name;
    bool new_inode;  // renamed into place; else rewritten in the same inode
    std::string content;
    // Even one nanosecond later must be told apart from ours.
    long long later_ns;  // added to the modification time of ours
};

class LookAlikeLockTest : public DataFileTest,
                          public ::testing::WithParamInterface<LookAlikeLock> {};

TEST_P(LookAlikeLockTest, IsNotDeletedByTheCloser) {
    ASSERT_TRUE(common::OpenDataFile(1, 12, 4, ".RCV", ""));
    const auto ours = fs::last_write_time(lock());
    const LookAlikeLock& other = GetParam();
    // A new inode comes from writing a temporary file and renaming it over ours; otherwise our own
    // file is rewritten.
    const std::string written = other.new_inode ? lock() + ".tmp" : lock();
    write_file(written, other.content);
    fs::last_write_time(written, ours + std::chrono::nanoseconds(other.later_ns));
    if (other.new_inode) fs::rename(written, lock());
    common::CloseDataFile(1, ".RCV", "");
    EXPECT_EQ(read_file(lock()), other.content);
    EXPECT_EQ(common::HeldDataLockCount(), 0);
}

// Each case differs in one field: a new inode; the same inode one nanosecond later; or the same
// inode and time with six bytes instead of eight.
INSTANTIATE_TEST_SUITE_P(OneFieldDiffers, LookAlikeLockTest,
                         ::testing::Values(LookAlikeLock{"AnotherInode", true, kStop, 0},
                                           LookAlikeLock{"AnotherTime", false, kStop, 1},
                                           LookAlikeLock{"AnotherSize", false, "STOP\r\n", 0}),
                         [](const ::testing::TestParamInfo<LookAlikeLock>& info) {
                             // The case name becomes the test name suffix.
                             return info.param.name;
                         });

TEST_F(DataFileTest, TheCloserDeletesOnlyALockThisStationWrote) {
    write_foreign_lock(lock());
    // Mode 1 takes no lock, so this process holds none and the closer must leave the foreign file
    // alone.
    ASSERT_TRUE(common::OpenDataFile(1, 12, 1, ".RCV", ""));  // a reader takes no lock
    common::CloseDataFile(1, ".RCV", "");
    EXPECT_TRUE(file_present(lock()));
}

// The three ends are a normal return, end_program_now and program_restart; each run holds two
// locks, .RCV and .KIT.
TEST_F(DataFileTest, EveryWayOutOfTheProgramReleasesTheLocksItHolds) {
    const std::vector<std::function<void()>> ends = {
        [] {},
        [] { con::end_program_now(); },
        [] { con::program_restart(); },
    };
    for (size_t i = 0; i < ends.size(); ++i) {
        // Each ending runs as a whole program in the harness, so the checks after it see what the
        // exit left.
        h.run([&] {
            ASSERT_TRUE(common::OpenDataFile(1, 12, 4, ".RCV", ""));
            ASSERT_TRUE(common::OpenDataFile(3, 80, 4, ".KIT", ""));
            ends[i]();
        });
        EXPECT_FALSE(file_present(lock())) << i;
        EXPECT_FALSE(file_present(dir / "_YSTORE.KIT")) << i;
        EXPECT_EQ(common::HeldDataLockCount(), 0);
    }
}

TEST_F(DataFileTest, TheExitLeavesAnotherStationsLockInPlace) {
    h.run([&] {
        ASSERT_TRUE(common::OpenDataFile(1, 12, 4, ".RCV", ""));
        // The foreign lock replaces ours while the file is open, so the exit finds an identity
        // that is not its own.
        write_foreign_lock(lock());
        con::end_program_now();
    });
    EXPECT_EQ(read_file(lock()), kStop);
}

// ---- failures -----------------------------------------------------------------------------

TEST_F(DataFileTest, AMissingDataFolderGivesNoOpenFile) {
    // A data path under a folder that does not exist; the open must fail and still disarm the
    // handler armed just before.
    common::shared().DataPath = dir.data_path() + "GONE/";
    con::arm_handler([](int) {});
    EXPECT_FALSE(common::OpenDataFile(1, 12, 4, ".RCV", ""));
    EXPECT_EQ(common::shared().ErrorFlag, 1);
    EXPECT_FALSE(con::file_is_open(1));
    EXPECT_FALSE(con::handler_armed());
    EXPECT_EQ(common::HeldDataLockCount(), 0);
}

TEST_F(DataFileTest, ADataFileThatCannotBeOpenedReleasesTheLockAtOnce) {
    // The lock is taken first, then opening a folder as the data file fails, and the lock is
    // deleted before returning.
    fs::create_directory(data());  // a folder where the data file should be
    EXPECT_FALSE(common::OpenDataFile(1, 12, 4, ".RCV", ""));
    EXPECT_EQ(common::shared().ErrorFlag, 1);
    EXPECT_FALSE(file_present(lock()));
    EXPECT_EQ(common::HeldDataLockCount(), 0);
}

TEST_F(DataFileTest, AFileNumberInUseLeavesTheLockAlone) {
    write_foreign_lock(lock());
    // File number 1 is taken by another file, so the opener fails at once: no wait, the foreign
    // lock untouched and the other file still open.
    ASSERT_TRUE(con::file_open(1, dir / "OTHER.DAT", con::OpenMode::Random, 10));
    const double start = now();
    EXPECT_FALSE(common::OpenDataFile(1, 12, 4, ".RCV", ""));
    EXPECT_EQ(now(), start);
    EXPECT_EQ(common::shared().ErrorFlag, 1);
    EXPECT_EQ(read_file(lock()), kStop);
    EXPECT_TRUE(con::file_is_open(1));
}

TEST_F(DataFileTest, BasesThatShareTheLockNameWaitForEachOther) {
    // XYSTORE also gives _YSTORE, so its open waits the full five seconds on the foreign lock
    // written for MYSTORE.
    write_foreign_lock(dir / "_YSTORE.KIT");
    const double start = now();
    ASSERT_TRUE(common::OpenDataFile(3, 80, 4, ".KIT", "XYSTORE"));
    EXPECT_GE(now() - start, 5.0);
    common::CloseDataFile(3, ".KIT", "XYSTORE");
    EXPECT_FALSE(file_present(dir / "_YSTORE.KIT"));
}

// ---- two stations ----------------------------------------------------------------------------

std::string worker_path() {
    const char* bin = std::getenv("TEST_BIN_DIR");
    // The worker sits in TEST_BIN_DIR when set, else beside this test program found through
    // /proc/self/exe.
    const fs::path folder = bin ? fs::path(bin) : fs::read_symlink("/proc/self/exe").parent_path();
    return (folder / "lock_worker").string();
}

// Returns -1 when the spawn fails; the caller asserts on the pid only after stopping the workers.
pid_t start_worker(const std::string& folder, const std::string& seconds, const std::string& log) {
    const std::string exe = worker_path();
    std::vector<std::string> args = {exe, folder, seconds, log};
    std::vector<char*> argv;
    // posix_spawn takes non-const char pointers, and args must stay alive until the spawn returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

struct Hold {
    long long start, stop;
};

// Each hold is a start and stop pair; reading ends at the first non-number or at the end, and a
// log not yet written gives an empty list.
std::vector<Hold> holds_in(const std::string& log) {
    std::vector<Hold> holds;
    std::ifstream in(log);
    Hold h{};
    while (in >> h.start >> h.stop) holds.push_back(h);
    return holds;
}

TEST(TwoStations, NeverHoldTheLockAtTheSameTime) {
    testing_support::TempFolder dir;
    ASSERT_TRUE(fs::exists(worker_path())) << worker_path();
    const std::vector<std::string> logs = {dir / "a.log", dir / "b.log"};
    std::vector<pid_t> workers;
    for (const std::string& log : logs) workers.push_back(start_worker(dir.data_path(), "30", log));
    // Both stations hold the lock again and again until each has held it more than 10 times
    // (at most their 30 s): then they stop.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls every 20 ms until both logs show more than ten holds, or 30 s have passed.
    while (std::chrono::steady_clock::now() < end &&
           (holds_in(logs[0]).size() <= 10 || holds_in(logs[1]).size() <= 10))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Writing a .stop file beside each log asks that worker to end.
    for (const std::string& log : logs) testing_support::write_file(log + ".stop", "");
    for (pid_t pid : workers) {
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    std::vector<Hold> all;
    for (const std::string& log : logs) {
        const std::vector<Hold> mine = holds_in(log);
        EXPECT_GT(mine.size(), 10u) << log;
        all.insert(all.end(), mine.begin(), mine.end());
    }
    // Sorted by start, each hold must stop strictly before the next one starts, whichever station
    // held it.
    std::sort(all.begin(), all.end(),
              [](const Hold& a, const Hold& b) { return a.start < b.start; });
    for (size_t i = 1; i < all.size(); ++i)
        ASSERT_LT(all[i - 1].stop, all[i].start) << "holds " << i - 1 << " and " << i << " overlap";

    // Each hold added one to the counter in the data file: no update was lost.
    const std::string data = testing_support::read_file(dir / "MYSTORE.RCV");
    // The counter is the first eight bytes of the data file read as a long long in native byte
    // order; it must equal the total number of holds.
    ASSERT_GE(data.size(), 8u);
    long long counter = 0;
    std::memcpy(&counter, data.data(), sizeof counter);
    EXPECT_EQ(counter, static_cast<long long>(all.size()));
    // Both workers released their last lock before exiting.
    EXPECT_FALSE(testing_support::file_present(dir / "_YSTORE.RCV"));
}

}  // namespace
