// The bounded exclusive create and folder look on a share that stops answering: error 71
// within the bound, at once while the earlier call is still out, and a file that the share
// makes late deleted again, so that the create tried once the share is back makes one, and a
// file that a late create finds there left alone; a close stuck on the share holds up no
// other folder's closes.
#include <dirent.h>
#include <fcntl.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "console/bounded/layer.h"
#include "console/errors.h"
#include "console/fs_host.h"
#include "console/state_registry.h"
#include "dead_share_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace con;

using fs_test::seconds_of;

class BoundedCallsOnADeadShare : public fs_test::FsOnADeadShare {
protected:
    // Once the first of the closes waiting in the share's folder has been stuck for its bound,
    // the open of another file there fails at once with 71.
    void expect_opens_refused_at_once() {
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        bool opened = true;
        EXPECT_LT(seconds_of([&] {
                      opened = file_open_bounded(1, on_share("MORE.TBL"), OpenMode::Random, 128,
                                                 Access::Read, Create::NoCreate);
                  }),
                  0.5);
        EXPECT_FALSE(opened);
        EXPECT_EQ(errors, std::vector<int>{err::DiskNotReady});
    }
    // Descriptors this process has open.
    static int open_descriptors() {
        int count = 0;
        DIR* dir = opendir("/proc/self/fd");
        if (dir == nullptr) return -1;
        while (const dirent* e = readdir(dir)) count += e->d_name[0] != '.';
        closedir(dir);
        return count - 1;  // the listing's own
    }
    // Waits (at most 5 s) until at most `most` descriptors are open; how many are.
    static int settle_descriptors(int most) {
        int now = open_descriptors();
        for (int i = 0; i < 5000 && now > most; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            now = open_descriptors();
        }
        return now;
    }
};

TEST_F(BoundedCallsOnADeadShare, ALateCreateIsDeletedAndTheCreateOnceTheShareIsBackMakesOne) {
    share->block();
    bool made = true;
    EXPECT_LT(seconds_of([&] { made = file_create_exclusive_bounded(on_share("_LOCK"), "STOP"); }),
              3.0);
    EXPECT_FALSE(made);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), err::DiskNotReady);
    // While that create is still out, another fails at once.
    errors.clear();
    EXPECT_LT(seconds_of([&] { made = file_create_exclusive_bounded(on_share("_LOCK"), "STOP"); }),
              0.5);
    EXPECT_FALSE(made);
    EXPECT_EQ(errors, std::vector<int>{err::DiskNotReady});

    share->unblock();
    bool existed = false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(made = file_create_exclusive_bounded(on_share("_LOCK"), "STOP", &existed)) &&
           !existed && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(made);  // the late file was gone: this create made the one lock file
    EXPECT_FALSE(existed);
    EXPECT_EQ(read("backing/_LOCK"), "STOP");
    EXPECT_EQ(names_in("backing"), std::vector<std::string>{"_LOCK"});
}

// A late create that finds another station's lock file there leaves it alone: only what the
// call itself made is undone.
TEST_F(BoundedCallsOnADeadShare, ALateCreateThatFindsTheFileThereLeavesIt) {
    share->block();
    EXPECT_FALSE(file_create_exclusive_bounded(on_share("_LOCK"), "STOP"));
    EXPECT_EQ(errors, std::vector<int>{err::DiskNotReady});
    write("backing/_LOCK", "OTHER");  // another station's, made while this create waits
    share->unblock();

    bool existed = false;
    bool made = false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(made = file_create_exclusive_bounded(on_share("_LOCK"), "STOP", &existed)) &&
           !existed && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(made);
    EXPECT_TRUE(existed);
    EXPECT_EQ(read("backing/_LOCK"), "OTHER");
    EXPECT_EQ(names_in("backing"), std::vector<std::string>{"_LOCK"});
}

TEST_F(BoundedCallsOnADeadShare, AFolderThatDoesNotAnswerIsNoFolderWithDiskNotReady) {
    make_folder("backing/CARDS");
    EXPECT_TRUE(dir_exists_bounded(on_share("CARDS")));
    EXPECT_TRUE(errors.empty());
    share->block();
    bool there = true;
    EXPECT_LT(seconds_of([&] { there = dir_exists_bounded(on_share("CARDS")); }), 3.0);
    EXPECT_FALSE(there);
    EXPECT_EQ(errors, std::vector<int>{err::DiskNotReady});
}

TEST_F(BoundedCallsOnADeadShare, AFileOpenedForReadingIsClosedAtOnceWhileTheShareIsDead) {
    write("backing/MAIN.TBL", std::string(256, 'r'));
    ASSERT_TRUE(file_open_bounded(1, on_share("MAIN.TBL"), OpenMode::Random, 128, Access::Read,
                                  Create::NoCreate));
    share->block();
    EXPECT_LT(seconds_of([] { file_close(1); }), 0.5);
    EXPECT_FALSE(file_is_open(1));
    EXPECT_TRUE(errors.empty());
    share->unblock();
}

// One close stuck on the dead share holds up no close of another folder: 200 local files
// opened and closed after it leave no descriptor open.
TEST_F(BoundedCallsOnADeadShare, AStuckCloseHoldsUpOnlyTheClosesOfItsFolder) {
    write("backing/MAIN.TBL", std::string(256, 'r'));
    make_folder("local");
    for (int i = 0; i < 200; ++i) write("local/F" + std::to_string(i), "x");
    const int before = open_descriptors();
    ASSERT_TRUE(file_open_bounded(1, on_share("MAIN.TBL"), OpenMode::Random, 128, Access::Read,
                                  Create::NoCreate));
    share->block();
    file_close(1);  // its close waits for the share
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(file_open_bounded(2, at("local/F" + std::to_string(i)), OpenMode::Random, 128,
                                      Access::Read, Create::NoCreate));
        file_close(2);
    }
    EXPECT_LE(settle_descriptors(before), before + 1);  // the stuck close's at most
    EXPECT_TRUE(errors.empty());
    share->unblock();
}

// While as many closes as a folder may hold wait for a dead share, an open of a file of that
// folder fails at once (the 2 s after which a close counts as stuck once passed), and once the
// share answers the closes go through and opens work.
TEST_F(BoundedCallsOnADeadShare, AFolderWhoseClosesPileUpRefusesOpensAtOnce) {
    write("backing/MORE.TBL", "m");
    for (int n = 1; n <= kMaxWaitingCloses; ++n) {
        write("backing/F" + std::to_string(n), "x");
        ASSERT_TRUE(file_open_bounded(n, on_share("F" + std::to_string(n)), OpenMode::Random, 128,
                                      Access::Read, Create::NoCreate));
    }
    share->block();
    EXPECT_LT(seconds_of([] {
                  for (int n = 1; n <= kMaxWaitingCloses; ++n) file_close(n);
              }),
              0.5);
    expect_opens_refused_at_once();

    share->unblock();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool opened = false;
    while (!(opened = file_open_bounded(1, on_share("MORE.TBL"), OpenMode::Random, 128,
                                        Access::Read, Create::NoCreate)) &&
           std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(opened);
    file_close(1);
}

// The closes of the update lock's anchors go through the same folder queues: they count towards the
// closes a folder may hold, and only the first of a key waits its bound.
TEST_F(BoundedCallsOnADeadShare, AnchorClosesOnADeadShareCountTowardsTheFolderLimit) {
    write("backing/MORE.TBL", "m");
    std::vector<UniqueFd> anchors;
    for (int n = 1; n <= kMaxWaitingCloses; ++n) {
        write("backing/.anchor._F" + std::to_string(n), "");
        anchors.emplace_back(open(on_share(".anchor._F" + std::to_string(n)).c_str(), O_RDWR));
        ASSERT_TRUE(anchors.back().is_open());
    }
    share->block();
    EXPECT_LT(seconds_of([&] {
                  for (int n = 1; n <= kMaxWaitingCloses; ++n)
                      close_bounded(std::move(anchors[size_t(n - 1)]),
                                    on_share(".anchor._F" + std::to_string(n)));
              }),
              3.0);
    expect_opens_refused_at_once();
    share->unblock();
}

// A step of the share's folder held up on one file (a delete of an earlier run of the program,
// still out after a restart forgot it) holds up only the steps behind it: each is given up
// after its bound, owed, and made once the held one ends; the share is not known dead for
// it, so a create on the share (another call, which the share answers) is made.
TEST_F(BoundedCallsOnADeadShare, StepsBehindOneHeldUpAreGivenUpAndTheShareAnswersTheRest) {
    write("backing/_HOP.KIT", "\"STOP\"\r\n");
    const std::string lock = on_share("_HOP.KIT");
    const FileIdentity made = file_look_bounded(lock).identity;
    std::mutex mu;
    std::condition_variable opened;
    bool open = false;
    const auto held = [&] {
        std::unique_lock l(mu);
        opened.wait(l, [&] { return open; });
    };
    EXPECT_EQ(bounded::call_in_folder(held, on_share("HELD.TMP"), {}), bounded::StepEnd::GivenUp);
    reset_state(StateGroup::Platform);  // a restart forgets it

    DeleteEnd end = DeleteEnd::Deleted;
    EXPECT_LT(seconds_of([&] { end = file_delete_bounded(lock, made, DeleteWait::UnlessDead); }),
              3.0);
    EXPECT_EQ(end, DeleteEnd::GivenUp);
    EXPECT_TRUE(delete_owed(lock));
    EXPECT_FALSE(known_dead_share(lock));
    EXPECT_TRUE(file_create_exclusive_bounded(on_share("PROBE.TMP"), "x"));
    EXPECT_TRUE(errors.empty());

    {
        std::lock_guard l(mu);
        open = true;
    }
    opened.notify_all();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fs::exists(at("backing/_HOP.KIT")) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(fs::exists(at("backing/_HOP.KIT")));
    EXPECT_TRUE(fs::exists(at("backing/PROBE.TMP")));
}

}  // namespace
