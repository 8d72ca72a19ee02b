// One name for one file: the bounded layer keys its calls given up, its dead folders and its
// folders' queues by the host file a name maps to, so every spelling of a file (a drive, a
// share, the working folder, "." and "..") meets what an earlier call on it left; and the key
// is made without a call on the disk. Every call and read asks one question first
// (may_call_on). A call or a read given up makes its share known dead for the key.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console/bounded/layer.h"
#include "console/dospath.h"
#include "fs_fixture.h"
#include "support/dead_share.h"

namespace {

using namespace con;

using fs_test::seconds_of;

// The working folder WORK is also drive F: and the share \\REG1\C:.
class BoundedKeys : public fs_test::FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        map_drive('F', at("WORK"));
        map_share("\\\\REG1\\C:", at("WORK"));
    }
};

const char* const kSpellings[] = {
    "F:\\SHOP.TBL",       "\\\\reg1\\c:\\shop.tbl",         ".\\SHOP.TBL",
    "..\\WORK\\SHOP.TBL", "C:\\WORK\\SUB\\..\\.\\Shop.Tbl", "SHOP.TBL"};

TEST_F(BoundedKeys, EverySpellingOfAFileIsOneKeyAndOthersAreNot) {
    const std::string key = path_key("SHOP.TBL");
    EXPECT_EQ(key, path_key(at("WORK") + "/shop.tbl"));  // a host path
    for (const char* name : kSpellings) EXPECT_EQ(path_key(name), key) << name;
    for (const char* other : {"F:\\SHOP.IDX", "C:\\SHOP.TBL", "..\\SHOP.TBL", "DATA\\SHOP.TBL"})
        EXPECT_NE(path_key(other), key) << other;
    // The folder of each spelling, and the folder itself in its spellings.
    for (const char* name : kSpellings) EXPECT_EQ(folder_key(name), path_key("F:\\")) << name;
    for (const char* folder : {"", ".", ".\\", "F:", "F:\\", "\\\\REG1\\C:\\", "..\\WORK"})
        EXPECT_EQ(path_key(folder), path_key("F:\\")) << folder;
    EXPECT_TRUE(key_lies_in(key, folder_key("F:\\SHOP.TBL")));
    EXPECT_FALSE(key_lies_in(path_key("C:\\WORKS\\SHOP.TBL"), path_key("C:\\WORK")));
    // A name that cannot be mapped keys as its DOS text.
    EXPECT_EQ(path_key("q:/pos/"), "Q:\\POS");
    EXPECT_EQ(folder_key("Q:\\POS\\SHOP.TBL"), "Q:\\POS");
}

// The key needs no call on the disk: with a drive on a share that does not answer, the names
// that the working folder's drive decides (rooted, drive-relative) and the names on that
// drive key at once.
TEST_F(BoundedKeys, AKeyIsMadeWithoutACallOnTheDisk) {
    make_folder("backing");
    testing_support::DeadShare share(at("backing"));
    if (!share.mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    map_drive('G', share.path());
    share.block();
    std::vector<std::string> keys;
    EXPECT_LT(seconds_of([&] {
                  for (const char* name : {"G:\\POS\\..\\SHOP.TBL", "\\SHOP.TBL", "F:SHOP.TBL"})
                      keys.push_back(path_key(name));
              }),
              0.5);
    share.unblock();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], path_key(share.path() + "/SHOP.TBL"));
    EXPECT_EQ(keys[1], path_key("SHOP.TBL"));  // the working folder's drive is F:
    EXPECT_EQ(keys[2], path_key("SHOP.TBL"));
}

// The working folder is read once and kept until the table's chdir changes it: keying a
// relative name makes no call on the host.
TEST_F(BoundedKeys, ARelativeNameKeysWithoutAskingTheHostForTheWorkingFolder) {
    make_folder("OTHER");
    const std::string work = path_key("F:\\SHOP.TBL");
    EXPECT_EQ(path_key("SHOP.TBL"), work);
    host::fail_nth_call(host::Call::Getcwd, 1, EIO);  // a getcwd now would key under "/"
    EXPECT_EQ(path_key("SHOP.TBL"), work);
    EXPECT_EQ(path_key("..\\WORK\\.\\SHOP.TBL"), work);
    host::clear_failures();
    ASSERT_EQ(host::chdir(at("OTHER").c_str()), 0);
    EXPECT_EQ(path_key("SHOP.TBL"), path_key(at("OTHER") + "/SHOP.TBL"));
    ASSERT_EQ(host::chdir(at("WORK").c_str()), 0);
    EXPECT_EQ(path_key("SHOP.TBL"), work);
}

// A call on a file that does not answer gives up after one bound; then the same file by any
// other name fails at once, a bounded open, a look and a read alike.
TEST_F(BoundedKeys, AfterACallOnAFileGivesUpEverySpellingOfItIsRefusedAtOnce) {
    make_fifo("WORK/SHOP.TBL");
    write("WORK/SHOP.POS", "store");
    EXPECT_GE(
        seconds_of([&] {
            EXPECT_FALSE(file_open_bounded(1, "F:\\SHOP.TBL", OpenMode::Random, 8, Access::Read));
        }),
        kShareBoundSeconds - 0.05);
    for (const char* name : kSpellings) {
        errors.clear();
        EXPECT_LT(seconds_of([&] {
                      EXPECT_FALSE(file_open_bounded(1, name, OpenMode::Random, 8, Access::Read));
                  }),
                  0.5)
            << name;
        EXPECT_EQ(errors, std::vector<int>{err::DiskNotReady}) << name;
        EXPECT_TRUE(bounded_given_up_on(name)) << name;
        EXPECT_EQ(file_look_bounded(name).error, err::DiskNotReady) << name;
    }
    BoundedReader reads({}, Create::NoCreate);
    reads.request("..\\WORK\\shop.tbl");
    reads.wait(kShareBoundSeconds);
    EXPECT_EQ(reads.answer("..\\WORK\\shop.tbl").error, err::DiskNotReady);
    // A FIFO waits on itself: the other files of its folder go on.
    errors.clear();
    ASSERT_TRUE(file_open_bounded(2, "\\\\REG1\\C:\\SHOP.POS", OpenMode::Random, 5, Access::Read));
    file_close(2);
    EXPECT_TRUE(errors.empty());
    // A writer lets the open return: its descriptor is closed before the next test counts its
    // own.
    const int writer = open(at("WORK/SHOP.TBL").c_str(), O_WRONLY | O_NONBLOCK);
    for (int i = 0; i < 10000 && bounded_given_up_on(".\\SHOP.TBL"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (writer >= 0) close(writer);
    EXPECT_FALSE(bounded_given_up_on("F:\\SHOP.TBL"));
}

// A share known dead is the share whatever name noted it and whatever name asks: F: and
// \\REG1\C: map one folder, WORK, which lies in C:'s; the folder above the one noted is dead
// too, and the rest of C: goes on.
TEST_F(BoundedKeys, AShareKnownDeadIsDeadInEverySpelling) {
    make_folder("WORK/POS");
    note_dead_share(folder_holding("F:\\POS\\MAIN.IDX"));
    for (const char* name :
         {"\\\\REG1\\C:\\POS\\MAIN.TBL", "POS\\MAIN.TBL", ".\\POS\\X\\..\\Y", "..\\WORK\\POS",
          "C:\\WORK\\POS\\", "MAIN.TBL", "F:\\", "\\\\REG1\\C:\\OTHER\\MAIN.TBL"})
        EXPECT_TRUE(known_dead_share(name)) << name;
    for (const char* name : {"..\\POS\\MAIN.TBL", "C:\\POS\\MAIN.TBL", "C:\\WORKS\\MAIN.TBL"})
        EXPECT_FALSE(known_dead_share(name)) << name;
    EXPECT_EQ(share_key("\\\\REG1\\C:\\POS\\MAIN.TBL"), share_key("F:\\MAIN.TBL"));
    EXPECT_EQ(share_key("C:\\POS\\MAIN.TBL"), path_key("C:\\"));
}

// On the local disk (outside every mapping but the host's root) a call given up makes only its
// folder dead: the folder above goes on.
TEST_F(BoundedKeys, OnTheLocalDiskOnlyTheFolderIsKnownDead) {
    map_drive('C', "/");
    map_drive('F', "");
    map_share("\\\\REG1\\C:", "");
    make_folder("WORK/POS");
    const std::string pos = at("WORK/POS");
    EXPECT_EQ(share_key(pos + "/MAIN.TBL"), "");
    note_dead_share(pos + "/");
    EXPECT_TRUE(known_dead_share(pos + "/MAIN.TBL"));
    EXPECT_TRUE(known_dead_share(pos + "/SUB/MAIN.TBL"));
    EXPECT_FALSE(known_dead_share(at("WORK/MAIN.TBL")));
}

}  // namespace

namespace {

// The one question before a call (may_call_on): a read of the bounded reader in a folder known
// dead is refused at once, as a bounded call there is, and in any spelling of the folder.
TEST_F(BoundedKeys, AReadInAFolderKnownDeadIsRefusedAtOnceAsACallIs) {
    make_folder("WORK/POS");
    write("WORK/POS/MAIN.TBL", "table");
    EXPECT_TRUE(may_call_on("F:\\POS\\MAIN.TBL"));
    note_dead_share(folder_holding("\\\\REG1\\C:\\POS\\MAIN.IDX"));
    EXPECT_FALSE(may_call_on("F:\\POS\\MAIN.TBL"));
    BoundedReader reads({}, Create::NoCreate);
    BoundedAnswer answer;
    EXPECT_LT(seconds_of([&] {
                  reads.request("POS\\MAIN.TBL");
                  reads.wait(kShareBoundSeconds);
                  answer = reads.answer("POS\\MAIN.TBL");
              }),
              0.5);
    EXPECT_EQ(answer.status, BoundedAnswer::Ready);
    EXPECT_EQ(answer.error, err::DiskNotReady);
    EXPECT_FALSE(file_open_bounded(1, ".\\POS\\MAIN.TBL", OpenMode::Random, 5, Access::Read));
    EXPECT_EQ(errors, std::vector<int>{err::DiskNotReady});
    EXPECT_FALSE(may_call_on("F:\\MAIN.TBL"));  // the folder above is on the same share
    EXPECT_TRUE(may_call_on("C:\\MAIN.TBL"));   // another share goes on
}

}  // namespace

namespace {

// One key on three folders of one share that stopped answering waits one bound: the call that
// gives up makes the whole share dead for the rest of the key, while the local disk goes on.
TEST_F(BoundedKeys, OneKeyOnThreeFoldersOfADeadShareWaitsOneBound) {
    make_folder("backing");
    make_folder("backing/A");
    make_folder("backing/B");
    write("backing/A/X.DAT", "x");
    write("backing/B/Y.DAT", "y");
    write("WORK/LOCAL.DAT", "l");
    testing_support::DeadShare share(at("backing"));
    if (!share.mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    map_drive('G', share.path());
    share.block();
    const double took = seconds_of([&] {
        EXPECT_FALSE(file_open_bounded(1, "G:\\A\\X.DAT", OpenMode::Random, 1, Access::Read));
        EXPECT_EQ(file_look_bounded("G:\\B\\Y.DAT").error, err::DiskNotReady);
        EXPECT_FALSE(file_create_exclusive_bounded("G:\\Z.DAT", ""));
    });
    EXPECT_GE(took, kShareBoundSeconds - 0.05);
    EXPECT_LT(took, kShareBoundSeconds + 1.0);
    EXPECT_EQ(errors, (std::vector<int>{err::DiskNotReady, err::DiskNotReady}));
    EXPECT_TRUE(file_open_bounded(2, "LOCAL.DAT", OpenMode::Random, 1, Access::Read));
    file_close(2);
    share.unblock();
}

}  // namespace

namespace {

// A read of the bounded reader given up makes its share known dead for the rest of the key, as
// a call given up does; a read given up on a FIFO waits on that file, and its folder goes on.
TEST_F(BoundedKeys, AReadGivenUpOnADeadShareMakesTheShareKnownDeadForTheKey) {
    make_folder("backing");
    make_folder("backing/A");
    make_folder("backing/B");
    write("backing/A/X.DAT", "x");
    write("backing/B/Y.DAT", "y");
    make_fifo("WORK/PIPE.DAT");
    write("WORK/LOCAL.DAT", "l");
    testing_support::DeadShare share(at("backing"));
    if (!share.mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    map_drive('G', share.path());
    share.block();
    {
        BoundedReader reads({}, Create::NoCreate);
        reads.request("G:\\A\\X.DAT");
        reads.request("PIPE.DAT");
        reads.wait(kShareBoundSeconds + 0.2);
        EXPECT_EQ(reads.answer("G:\\A\\X.DAT").status, BoundedAnswer::Pending);
        EXPECT_LT(seconds_of([&] {
                      EXPECT_EQ(file_look_bounded("G:\\B\\Y.DAT").error, err::DiskNotReady);
                  }),
                  0.5);
        EXPECT_TRUE(file_open_bounded(2, "LOCAL.DAT", OpenMode::Random, 1, Access::Read));
        file_close(2);
        share.unblock();
        // A writer lets the FIFO's open return.
        const int writer = open(at("WORK/PIPE.DAT").c_str(), O_WRONLY | O_NONBLOCK);
        for (int i = 0; i < 10000 && bounded_given_up_on("PIPE.DAT"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (writer >= 0) close(writer);
    }
}

}  // namespace
