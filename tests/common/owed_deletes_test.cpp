// The deletes this station owes: a lock file or a probe's scratch file whose delete failed is
// deleted at the next call on its folder, at the release of a lock or at the exit, and only
// while its name still leads to the file made; a file another station made under the name
// meanwhile stays. On a share that stopped answering: a probe's delete still out goes once the
// share answers, and a file that a create given up made late, whose delete then failed, goes
// at the next call on its folder. Nothing stays owed once the share answers.
#include <gtest/gtest.h>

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

// Makes a delete of `kind` fail in `folder`: the file it leaves (the host path).
std::string LeaveOwed(Kind kind, const TempFolder& folder) {
    if (kind == Kind::LockFile) {
        common::shared().DataPath = folder.data_path();
        EXPECT_TRUE(common::OpenDataFile(1, 16, 4, ".KIT", ""));
        con::host::fail_nth_call(con::host::Call::Unlink, 1, EIO);
        common::CloseDataFile(1, ".KIT", "");
        return folder / "_YSTORE.KIT";
    }
    con::host::fail_nth_call(con::host::Call::Unlink, 1, EIO);
    EXPECT_EQ(common::ProbeFolder(folder.data_path(), "QWERTY.DAT"), 0);
    return folder / "QWERTY.DAT";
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
    for (const Kind kind : {Kind::LockFile, Kind::Probe}) {
        for (const Moment moment :
             {Moment::NextCallOnItsFolder, Moment::ReleaseOfALock, Moment::Exit}) {
            for (const bool replaced : {false, true}) {
                SCOPED_TRACE(testing::Message() << "kind " << int(kind) << ", moment "
                                                << int(moment) << ", replaced " << replaced);
                testing_support::Harness h;
                common::shared().DataFileName = "MYSTORE";
                const TempFolder folder, elsewhere;
                int raised = 0;
                con::arm_silent(&raised);
                const std::string left = LeaveOwed(kind, folder);
                ASSERT_TRUE(file_present(left));
                EXPECT_EQ(con::owed_delete_count(), 1u);
                // A call on another folder is no moment for it.
                con::file_look_bounded(elsewhere.data_path() + "OTHER.DAT");
                ASSERT_TRUE(file_present(left));
                if (replaced) write_over(left, "another station's");
                Meet(moment, folder, elsewhere);
                con::disarm_handler();
                EXPECT_EQ(con::owed_delete_count(), 0u);
                // The lock's data file stays; the probe's witness went with it.
                std::set<std::string> expected;
                if (kind == Kind::LockFile) expected.insert("MYSTORE.KIT");
                if (replaced) expected.insert(fs::path(left).filename().string());
                EXPECT_EQ(names_in(folder.path()), expected);
                if (replaced) {
                    EXPECT_EQ(read_file(left), "another station's");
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
