// The deletes this station owes: a lock file or a probe's scratch file whose delete failed is
// deleted at the next call on its folder, at the release of a lock or at the exit, and only
// while its name still leads to the file made; a file another station made under the name
// meanwhile stays. On a share that stopped answering: a probe's delete still out goes once the
// share answers, and a file that a create given up made late, whose delete then failed, goes
// at the next call on its folder. Nothing stays owed once the share answers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/datafile.h"
#include "common/probe_file.h"
#include "common/shared.h"
#include "console/bounded/layer.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/temporaries.h"
#include "support/dead_share.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/other_station.h"

namespace {

namespace fs = std::filesystem;
using testing_support::file_present;
using testing_support::read_file;
using testing_support::TempFolder;

// Waits at most 10 s for `done`; whether it came true.
bool within_ten_seconds(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The names in `folder` (the update lock's anchors left out: made once, never deleted).
std::set<std::string> names_in(const std::string& folder) {
    return testing_support::names_but_anchors(folder);
}

// Another station's file put in place of `path` (a new file renamed over it).
void write_over(const std::string& path, const std::string& content) {
    testing_support::write_file(path + ".new", content);
    fs::rename(path + ".new", path);
}

// What is owed: the kitchen's lock file, or a probe's scratch file with its witness.
enum class Kind { LockFile, Probe };
// The moment that tries it again.
enum class Moment { NextCallOnItsFolder, ReleaseOfALock, Exit };

// Makes a delete of `kind` fail in `folder` at its `call`: its rename to a name of its own
// (the file stays under its name) or the unlink there (it stays under that name, its own name
// free). The name it was made under (the host path).
std::string LeaveOwed(Kind kind, con::host::Call call, const TempFolder& folder) {
    if (kind == Kind::LockFile) {
        common::shared().DataPath = folder.data_path();
        EXPECT_TRUE(common::OpenDataFile(1, 16, 4, ".KIT", ""));
        con::host::fail_nth_call(call, 1, EIO);
        common::CloseDataFile(1, ".KIT", "");
        return folder / "_YSTORE.KIT";
    }
    con::host::fail_nth_call(call, 1, EIO);
    EXPECT_EQ(common::ProbeFolder(folder.data_path(), "QWERTY.DAT"), 0);
    return folder / "QWERTY.DAT";
}

// The temporaries in `folder` named for the file `name`.
std::vector<std::string> TemporariesOf(const std::string& folder, const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& n : names_in(folder))
        if (n.starts_with(".~" + name + ".")) found.push_back(n);
    return found;
}

void Meet(Moment moment, const TempFolder& folder, const TempFolder& elsewhere) {
    switch (moment) {
        case Moment::NextCallOnItsFolder:
            con::file_look_bounded(folder.data_path() + "OTHER.DAT");
            return;
        case Moment::ReleaseOfALock:  // of a lock in another folder
            common::shared().DataPath = elsewhere.data_path();
            ASSERT_TRUE(common::OpenDataFile(2, 16, 4, ".RCV", ""));
            common::CloseDataFile(2, ".RCV", "");
            return;
        case Moment::Exit: con::run_exit_hooks(); return;
    }
}

TEST(OwedDeletes, AFailedDeleteIsMadeAtEachMomentOnlyWhileTheNameLeadsToTheFileMade) {
    using con::host::Call;
    for (const Kind kind : {Kind::LockFile, Kind::Probe}) {
        for (const Call failed : {Call::Renameat2, Call::Unlink}) {
            for (const Moment moment :
                 {Moment::NextCallOnItsFolder, Moment::ReleaseOfALock, Moment::Exit}) {
                for (const bool replaced : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << "kind " << int(kind) << ", failed " << int(failed)
                                 << ", moment " << int(moment) << ", replaced " << replaced);
                    testing_support::Harness h;
                    common::shared().DataFileName = "MYSTORE";
                    const TempFolder folder, elsewhere;
                    int raised = 0;
                    con::arm_silent(&raised);
                    const std::string left = LeaveOwed(kind, failed, folder);
                    const std::string name = fs::path(left).filename().string();
                    if (failed == Call::Renameat2) {
                        ASSERT_TRUE(file_present(left));
                    } else {  // its name is free, the file under a name of this station's
                        ASSERT_FALSE(file_present(left));
                        EXPECT_EQ(TemporariesOf(folder.path(), name).size(),
                                  kind == Kind::Probe ? 2u : 1u);  // a probe's witness too
                    }
                    EXPECT_EQ(con::owed_delete_count(), 1u);
                    EXPECT_TRUE(con::delete_owed(left));
                    // A call on another folder is no moment for it.
                    con::file_look_bounded(elsewhere.data_path() + "OTHER.DAT");
                    EXPECT_EQ(con::owed_delete_count(), 1u);
                    // Another station's file under the name: in place of this one's, or
                    // made there once the name was free.
                    if (replaced) write_over(left, "another station's");
                    Meet(moment, folder, elsewhere);
                    con::disarm_handler();
                    EXPECT_EQ(con::owed_delete_count(), 0u);
                    // The lock's data file stays; the probe's witness went with it.
                    std::set<std::string> expected;
                    if (kind == Kind::LockFile) expected.insert("MYSTORE.KIT");
                    if (replaced) expected.insert(name);
                    EXPECT_EQ(names_in(folder.path()), expected);
                    if (replaced) {
                        EXPECT_EQ(read_file(left), "another station's");
                    }
                }
            }
        }
    }
}

// A share that stops answering, mounted over `backing`.
class OwedDeletesOnADeadShare : public ::testing::Test {
protected:
    void SetUp() override {
        share = std::make_unique<testing_support::DeadShare>(backing.path());
        if (!share->mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    }
    void TearDown() override { share.reset(); }
    std::string on_share(const std::string& name) const { return share->path() + "/" + name; }

    testing_support::Harness h;
    TempFolder backing;
    std::unique_ptr<testing_support::DeadShare> share;
};

TEST_F(OwedDeletesOnADeadShare, AProbeWhoseDeleteIsOutGoesOnceTheShareAnswers) {
    common::arm_silent_handler();
    bool created = false;
    const std::string probe = common::CreateProbeFile(share->path() + "/", "QWERTY.DAT", created);
    ASSERT_TRUE(created);
    share->block();
    common::DeleteProbeFile(probe);  // its handler: the silent one, in a test
    EXPECT_EQ(con::last_error(), con::err::DiskNotReady);
    EXPECT_TRUE(con::delete_owed(probe));
    share->unblock();
    EXPECT_TRUE(within_ten_seconds([&] { return con::owed_delete_count() == 0; }));
    EXPECT_FALSE(file_present(backing / "QWERTY.DAT"));
    common::disarm_handlers();
}

// A create given up answers once the share does; the delete of the file it made fails then,
// and is made at the next call on its folder, its witness with it.
TEST_F(OwedDeletesOnADeadShare, ALateCreationWhoseDeleteFailedGoesAtTheNextCallOnItsFolder) {
    share->block();
    bool existed = false;
    con::FileIdentity made;
    int raised = 0;
    con::arm_silent(&raised);
    EXPECT_FALSE(con::file_create_witnessed_bounded(
        on_share("QWERTY.DAT"), con::new_temporary_name("QWERTY.DAT"), &existed, &made));
    EXPECT_EQ(con::last_error(), con::err::DiskNotReady);
    con::host::fail_nth_call(con::host::Call::Unlink, 1, EIO);
    share->unblock();
    ASSERT_TRUE(within_ten_seconds([&] {
        return con::delete_owed(on_share("QWERTY.DAT")) &&
               !con::bounded_given_up_on(on_share("QWERTY.DAT"));
    }));
    EXPECT_EQ(names_in(backing.path()).size(), 2u);  // the file and its witness
    con::keyboard().inkey_string();  // the next key: the share is no longer known dead
    con::file_look_bounded(on_share("OTHER.DAT"));
    EXPECT_TRUE(names_in(backing.path()).empty());
    EXPECT_EQ(con::owed_delete_count(), 0u);
    con::disarm_handler();
}

// Every delete the layer owes, on a share that stops answering just as the delete's first
// call on the file's name reaches it, while another station puts a file of its own under the
// name; the share then answers. The other station's file stays, as it was written (also where
// each name of a link is numbered apart and the put-back is a link), and nothing of this
// station's is left: the file it made, its witness, a temporary.
enum class Owing { LockRelease, ProbesDelete, LateCreation };

TEST(OwedDeletesOnAShareThatStops, AnotherStationsFileMadeWhileTheDeleteWasOnItsWayStays) {
    for (const Owing owing : {Owing::LockRelease, Owing::ProbesDelete, Owing::LateCreation}) {
        for (const auto names :
             {testing_support::LinkNames::OneFile, testing_support::LinkNames::Apart}) {
            SCOPED_TRACE(testing::Message() << "owing " << int(owing) << ", names apart "
                                            << (names == testing_support::LinkNames::Apart));
            testing_support::Harness h;
            const TempFolder backing, logs;
            testing_support::DeadShare share(backing.path(), testing_support::Durability::Kept, {},
                                             names);
            if (!share.mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
            const std::string log = logs / "requests.txt";
            share.log_requests(log);
            const std::string folder = share.path() + "/";
            const std::string name = owing == Owing::LockRelease ? "_YSTORE.KIT" : "QWERTY.DAT";
            int raised = 0;
            con::arm_silent(&raised);
            switch (owing) {
                case Owing::LockRelease:
                    common::shared().DataFileName = "MYSTORE";
                    common::shared().DataPath = folder;
                    ASSERT_TRUE(common::OpenDataFile(1, 16, 4, ".KIT", ""));
                    con::file_close(1);
                    share.block_at_request("unlink,rename", name);
                    common::CloseDataFile(1, ".KIT", "");
                    break;
                case Owing::ProbesDelete:
                    share.block_at_request("unlink,rename", name);
                    common::ProbeFolder(folder, name);
                    break;
                case Owing::LateCreation: {
                    share.block();
                    bool existed = false;
                    con::FileIdentity made;
                    EXPECT_FALSE(con::file_create_witnessed_bounded(
                        folder + name, con::new_temporary_name(name), &existed, &made));
                    share.block_at_request("unlink,rename", name);
                    share.unblock();  // the create answers, and its delete follows
                    break;
                }
            }
            // The delete's call waits at the share; another station's file goes in place.
            ASSERT_TRUE(within_ten_seconds([&] {
                const std::string sent = read_file(log);
                return sent.find(" rename /" + name + "\n") != std::string::npos ||
                       sent.find(" unlink /" + name + "\n") != std::string::npos;
            }));
            write_over(backing / name, "another station's");
            struct stat before {};
            ASSERT_EQ(::stat((backing / name).c_str(), &before), 0);
            share.unblock();
            EXPECT_TRUE(within_ten_seconds([&] {
                return con::owed_delete_count() == 0 && !con::bounded_given_up_on(folder + name);
            }));
            con::disarm_handler();
            ASSERT_TRUE(file_present(backing / name));
            EXPECT_EQ(read_file(backing / name), "another station's");
            struct stat after {};
            ASSERT_EQ(::stat((backing / name).c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            std::set<std::string> expected{name};
            if (owing == Owing::LockRelease) expected.insert("MYSTORE.KIT");
            EXPECT_EQ(names_in(backing.path()), expected);
        }
    }
}

// The same, but the share stops as the put-back reaches it, and a register makes its lock
// file under the name meanwhile: the register's stays, and the one put aside goes.
TEST(OwedDeletesOnAShareThatStops, APutBackLeavesALockFileMadeUnderTheNameMeanwhile) {
    for (const auto names :
         {testing_support::LinkNames::OneFile, testing_support::LinkNames::Apart}) {
        SCOPED_TRACE(testing::Message()
                     << "names apart " << (names == testing_support::LinkNames::Apart));
        testing_support::Harness h;
        const TempFolder backing, logs;
        testing_support::DeadShare share(backing.path(), testing_support::Durability::Kept, {},
                                         names);
        if (!share.mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
        common::shared().DataFileName = "MYSTORE";
        common::shared().DataPath = share.path() + "/";
        const std::string name = "_YSTORE.KIT";
        ASSERT_TRUE(common::OpenDataFile(1, 16, 4, ".KIT", ""));
        con::file_close(1);
        // Another station took the lock over; the release's rename moves its file aside, and
        // the call that puts it back (a rename or a link onto the name) waits.
        write_over(backing / name, "another station's");
        const std::string log = logs / "requests.txt";
        share.log_requests(log);
        share.block_at_request("rename,link", name, 2);
        int raised = 0;
        con::arm_silent(&raised);
        common::CloseDataFile(1, ".KIT", "");
        // The put-back's request names the name it puts back as the link's path, or the
        // rename's from the name aside.
        ASSERT_TRUE(within_ten_seconds([&] {
            const std::string sent = read_file(log);
            const size_t first = sent.find(" rename /" + name + "\n");
            return first != std::string::npos &&
                   (sent.find(" rename /.~" + name + ".", first) != std::string::npos ||
                    sent.find(" link /" + name + "\n", first) != std::string::npos);
        }));
        testing_support::write_file(backing / name, "a register's");
        share.unblock();
        EXPECT_TRUE(within_ten_seconds([&] {
            return con::owed_delete_count() == 0 &&
                   !con::bounded_given_up_on(share.path() + "/" + name);
        }));
        con::disarm_handler();
        EXPECT_EQ(read_file(backing / name), "a register's");
        EXPECT_EQ(names_in(backing.path()), (std::set<std::string>{"MYSTORE.KIT", name}));
    }
}

// The witness of a probe on a share that numbers each name of a link apart (sshfs): known by
// what the probe wrote into it, it goes with the scratch file; and a pair that a program ended
// before its delete left is known so by the start-up sweep.
TEST(OwedDeletesOnAShareThatStops, AProbesWitnessGoesWhereEachNameOfALinkIsAFileOfItsOwn) {
    testing_support::Harness h;
    const TempFolder backing;
    testing_support::DeadShare share(backing.path(), testing_support::Durability::Kept, {},
                                     testing_support::LinkNames::Apart);
    if (!share.mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    const std::string folder = share.path() + "/";
    int raised = 0;
    con::arm_silent(&raised);
    EXPECT_EQ(common::ProbeFolder(folder, "QWERTY.DAT"), 0);
    EXPECT_EQ(names_in(backing.path()), std::set<std::string>{});
    EXPECT_EQ(con::owed_delete_count(), 0u);

    bool existed = false;
    con::FileIdentity made;
    ASSERT_TRUE(con::file_create_witnessed_bounded(
        folder + "QWERTY.DAT", con::new_temporary_name("QWERTY.DAT"), &existed, &made));
    EXPECT_EQ(names_in(backing.path()).size(), 2u);
    EXPECT_EQ(con::sweep_temporaries(folder).removed, 1);
    EXPECT_EQ(names_in(backing.path()), std::set<std::string>{});
    con::disarm_handler();
}

}  // namespace
