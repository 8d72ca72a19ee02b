// The bounded exclusive create and folder look on a share that stops answering: error 71
// within the bound, at once while the earlier call is still out, and a file that the share
// makes late deleted again, so that the create tried once the share is back makes one, and a
// file that a late create finds there left alone.
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "console/bounded_open.h"
#include "console/errors.h"
#include "console/state_registry.h"
#include "fs_fixture.h"
#include "support/dead_share.h"

namespace {

namespace fs = std::filesystem;
using namespace con;

class BoundedCallsOnADeadShare : public fs_test::FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        make_folder("backing");
        share = std::make_unique<testing_support::DeadShare>(at("backing"));
        if (!share->mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    }
    void TearDown() override {
        share.reset();
        reset_state(StateGroup::Platform);
        FsTest::TearDown();
    }
    static double seconds_of(const std::function<void()>& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::string on_share(const std::string& name) const { return share->path() + "/" + name; }

    std::unique_ptr<testing_support::DeadShare> share;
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

}  // namespace
